// Little-endian reads over a byte span that never pass its end.  Once a read
// does not fit, it and every later read fail, so a parser may read a run of
// fields and check ok() once, or test each read as it goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace pm::gfx {

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // False from the first read that did not fit on.
    bool ok() const { return ok_; }
    size_t pos() const { return pos_; }
    size_t remaining() const { return bytes_.size() - pos_; }
    // Every byte read, and nothing failed.
    bool atEnd() const { return ok_ && pos_ == bytes_.size(); }

    // The next value; 0, or an empty span, once a read has failed.
    uint8_t u8() { return static_cast<uint8_t>(number(1)); }
    uint16_t u16() { return static_cast<uint16_t>(number(2)); }
    uint32_t u32() { return static_cast<uint32_t>(number(4)); }
    uint64_t u64() { return number(8); }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    std::span<const uint8_t> bytes(size_t n) {
        if (!ok_ || n > remaining()) {
            ok_ = false;
            return {};
        }
        pos_ += n;
        return bytes_.subspan(pos_ - n, n);
    }
    std::string_view text(size_t n) {
        const auto b = bytes(n);
        return {reinterpret_cast<const char*>(b.data()), b.size()};
    }

    // The same reads into `v`; true while no read has failed.
    bool u8(uint8_t& v) { return store(v, u8()); }
    bool u16(uint16_t& v) { return store(v, u16()); }
    bool u32(uint32_t& v) { return store(v, u32()); }
    bool i16(int16_t& v) { return store(v, i16()); }
    bool bytes(size_t n, std::span<const uint8_t>& out) { return store(out, bytes(n)); }

private:
    uint64_t number(size_t n) {
        const auto b = bytes(n);
        uint64_t v = 0;
        for (size_t i = b.size(); i-- > 0;) v = (v << 8) | b[i];
        return v;
    }
    template <typename T>
    bool store(T& to, T v) {
        if (ok_) to = v;
        return ok_;
    }

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace pm::gfx
