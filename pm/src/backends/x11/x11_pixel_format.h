// How the X screen holds a colour, and PM's 0x00RRGGBB pictures turned into
// it.  A 24-bit screen with 32 bits per pixel holds the picture's own layout,
// which is put as it is; other TrueColor screens (16, 15 or 30 bits) get
// each pixel converted while presenting, so the server converts nothing.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace pm::x11 {

class PixelFormat {
public:
    struct Channel {
        int shift = 0;
        int bits = 8;
    };
    // The picture's own layout: 24 bits in 32, least significant byte first.
    PixelFormat() : PixelFormat(24, 32, 32, false, {16, 8}, {8, 8}, {0, 8}) {}
    PixelFormat(int depth, int bitsPerPixel, int scanlinePad, bool msbFirst, Channel red, Channel green,
                Channel blue);

    int depth() const { return depth_; }
    int bytesPerPixel() const { return bitsPerPixel_ / 8; }
    // True when the picture's pixels can go to the server as they are.
    bool native() const { return native_; }
    // Bytes of one image row `width` pixels wide, padded as the server wants.
    size_t rowBytes(int width) const;
    uint32_t pixel(uint32_t rgb) const { return red_[(rgb >> 16) & 0xff] | green_[(rgb >> 8) & 0xff] | blue_[rgb & 0xff]; }
    // Writes count pixels of src to out, each `repeat` times side by side.
    void convertRow(const uint32_t* src, int count, int repeat, uint8_t* out) const;

private:
    int depth_, bitsPerPixel_, scanlinePad_;
    bool msbFirst_, native_;
    std::array<uint32_t, 256> red_{}, green_{}, blue_{};  // each 8-bit value, placed in the pixel
};

// The format of the screen's root visual, or nullopt with why the program
// cannot show itself there (the message names the depth and the way out).
std::optional<PixelFormat> screenPixelFormat(const xcb_setup_t* setup, const xcb_screen_t* screen,
                                             std::string& why);

}  // namespace pm::x11
