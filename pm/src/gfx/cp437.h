// Code page 437, the character set of every text the program carries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pm::gfx {

// 0x00-0x1F and 0x7F stay control characters (mapped to themselves);
// 0x80-0xFF map to their Unicode equivalents.
char32_t cp437ToUnicode(uint8_t ch);

// The whole string as UTF-8, e.g. for a host window title.
std::string cp437ToUtf8(std::string_view cp437);

}  // namespace pm::gfx
