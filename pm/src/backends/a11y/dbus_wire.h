// Just enough of the D-Bus wire format for the accessibility status: method
// calls out, method returns, errors and signals in, with the values the
// status needs (strings, unsigned integers, booleans in a{sv}) and any
// other value skipped by its signature.  Little-endian out; both byte
// orders in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pm::a11y {

enum class MessageType : uint8_t { Invalid = 0, MethodCall = 1, MethodReturn = 2, Error = 3, Signal = 4 };

constexpr uint8_t kNoReplyExpected = 0x1;
constexpr uint8_t kNoAutoStart = 0x2;

// Appends values with D-Bus alignment, counted from the start of the buffer.
class WireWriter {
public:
    void align(size_t n);
    void byte(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void u32(uint32_t v);
    void string(std::string_view s);     // also object paths
    void signature(std::string_view s);
    std::string& bytes() { return bytes_; }

private:
    std::string bytes_;
};

struct MethodCall {
    std::string_view path, interface, member, destination;
    std::string_view signature;  // of body
    std::string_view body;       // marshalled from offset 0
    uint8_t flags = 0;
};
std::string marshalCall(const MethodCall& call, uint32_t serial);
// A method return or signal, for tests standing in for a bus.
std::string marshalMessage(MessageType type, uint32_t serial, const MethodCall& fields, uint32_t replySerial);

// The size of the whole message at the start of `data`: 0 while its fixed
// header is incomplete, nullopt when it cannot be a message.
std::optional<size_t> messageSize(std::string_view data);

struct Message {
    MessageType type = MessageType::Invalid;
    uint8_t flags = 0;
    uint32_t serial = 0, replySerial = 0;
    std::string path, interface, member, errorName, destination, sender, signature;
    std::string body;
    bool bigEndian = false;
};
// Parses one whole message (messageSize() bytes); nullopt when malformed.
std::optional<Message> parseMessage(std::string_view data);

// Reads the body of a message value by value.
class WireReader {
public:
    WireReader(std::string_view data, bool bigEndian) : data_(data), big_(bigEndian) {}
    bool ok() const { return ok_; }
    size_t position() const { return pos_; }
    void align(size_t n);
    uint8_t byte();
    uint32_t u32();
    std::string string();
    std::string signature();
    // Skips one complete value of the type at the front of `sig`, which
    // then points past it.
    void skip(std::string_view& sig, int depth = 0);

private:
    bool need(size_t n);
    std::string_view data_;
    size_t pos_ = 0;
    bool big_ = false;
    bool ok_ = true;
};

// The booleans among an a{sv} (the reader at its start), by name; values
// of other types are skipped.
std::vector<std::pair<std::string, bool>> readBooleanProperties(WireReader& r);

}  // namespace pm::a11y
