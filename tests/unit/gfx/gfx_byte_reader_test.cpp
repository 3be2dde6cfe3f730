#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "gfx/byte_reader.h"

namespace pm::gfx {
namespace {

TEST(GfxByteReader, ReadsLittleEndianValuesInOrder) {
    const std::array<uint8_t, 23> data = {0x01,                                            // u8
                                          0x34, 0x12,                                      // u16
                                          0x78, 0x56, 0x34, 0x12,                          // u32
                                          0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x81,  // u64
                                          0xFE, 0xFF,                                      // i16
                                          0xFD, 0xFF, 0xFF, 0xFF,                          // i32
                                          'o',  'k'};
    ByteReader r(data);
    EXPECT_EQ(r.u8(), 0x01);
    EXPECT_EQ(r.u16(), 0x1234);
    EXPECT_EQ(r.u32(), 0x12345678u);
    EXPECT_EQ(r.u64(), 0x8102030405060708ull);
    EXPECT_EQ(r.i16(), -2);
    EXPECT_EQ(r.i32(), -3);
    EXPECT_EQ(r.text(2), "ok");
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.atEnd());
}

// A read that does not fit fails without moving, and so does every read
// after it, even one that would have fitted.
TEST(GfxByteReader, FailsForGoodAfterTheFirstShortRead) {
    const std::array<uint8_t, 3> data = {0xAA, 0xBB, 0xCC};
    ByteReader r(data);
    EXPECT_EQ(r.u16(), 0xBBAA);
    EXPECT_EQ(r.u16(), 0);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.pos(), 2u);
    EXPECT_EQ(r.u8(), 0);
    EXPECT_TRUE(r.bytes(0).empty());
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.atEnd());

    // The forms that read into a variable say so and leave it alone.
    ByteReader s(data);
    uint16_t v = 7;
    uint8_t b = 9;
    std::span<const uint8_t> span;
    EXPECT_FALSE(s.bytes(4, span));
    EXPECT_FALSE(s.u16(v));
    EXPECT_FALSE(s.u8(b));
    EXPECT_EQ(v, 7);
    EXPECT_EQ(b, 9);
    EXPECT_TRUE(span.empty());
}

TEST(GfxByteReader, HugeLengthsFailRatherThanWrap) {
    const std::array<uint8_t, 4> data = {1, 2, 3, 4};
    ByteReader r(data);
    r.u8();
    EXPECT_TRUE(r.bytes(SIZE_MAX).empty());
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.pos(), 1u);
}

}  // namespace
}  // namespace pm::gfx
