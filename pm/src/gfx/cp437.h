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

// Text of another program into code page 437: UTF-8 (a malformed byte is
// taken as Latin-1) or Latin-1; a character code page 437 lacks becomes
// `missing`.  Control characters are kept.
std::string utf8ToCp437(std::string_view utf8, char missing = '?');
std::string latin1ToCp437(std::string_view latin1, char missing = '?');
// Code page 437 as Latin-1, `missing` for what Latin-1 lacks.
std::string cp437ToLatin1(std::string_view cp437, char missing = '?');

}  // namespace pm::gfx
