/*
 * library_format.h - layout of a compiled help library (".HLP").
 *
 * The help compiler (tools/helpc) writes this format and the reader in this
 * directory reads it; both include this header.  Every integer is
 * little-endian; nothing is aligned.  All text is code page 437.
 *
 * Library
 *   0  char[4]  magic "THLP"
 *   4  u16      format version (1)
 *   6  u16      number of panels
 *   8  u16      number of index entries
 *  10  u16      length of the title
 *  12  u32      size of the whole file in bytes
 *  16  u32      checksum: FNV-1a (32 bit) of every byte from offset 20 on
 *  20  title bytes
 *      panel directory, one entry per panel in contents order:
 *        u16 res, u8 heading level (1-3), u8 reserved (0),
 *        u32 offset, u32 length   (offset counts from the start of the file)
 *      index, one entry per index term in alphabetical order:
 *        u16 res of the panel, u16 length, the term's bytes
 *      panel bodies at the offsets the directory gives.
 *
 * Panel body
 *   u16 length of the heading, the heading's bytes
 *   u16 number of elements, then the elements, each starting with a u8 kind:
 *     kParagraph  u8 list depth (0 outside lists)       starts a paragraph
 *     kListItem   u8 list depth (1 or more)             starts a bulleted item
 *     kText       u8 highlight (0 plain, 1-9 as :hpN.), u16 link target res
 *                 (0: no link), u16 length, the text's bytes
 *   Text runs belong to the paragraph or list item before them.  Link
 *   targets name panels of the same library.
 *
 * A reader refuses a file that is not a regular file or is larger than
 * kMaxFileSize, whose size or checksum does not match, whose directory or
 * elements run past their bounds, whose panel bodies overlap one another or
 * the directory and index, that repeats a res, that holds a value outside
 * its range (heading level, highlight, list depth), or that links to a
 * panel it does not hold.  So what a library decodes to is bounded by a
 * fixed multiple of its size.
 */
#ifndef PM_HELP_LIBRARY_FORMAT_H
#define PM_HELP_LIBRARY_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <span>

namespace pm::help::format {

inline constexpr char kMagic[4] = {'T', 'H', 'L', 'P'};
inline constexpr uint16_t kVersion = 1;
inline constexpr size_t kHeaderSize = 20;
inline constexpr size_t kChecksumStart = 20;
inline constexpr size_t kDirectoryEntrySize = 12;

inline constexpr uint8_t kParagraph = 1;
inline constexpr uint8_t kListItem = 2;
inline constexpr uint8_t kText = 3;

inline constexpr int kMaxHeadingLevel = 3;
inline constexpr int kMaxHighlight = 9;
// Lists nest at most this deep: a list item's depth is 1 to this, a
// paragraph's 0 to this.
inline constexpr int kMaxListDepth = 32;
// The largest library a reader takes: far above any real help text, and
// read whole, so kept to what a reader may hold in memory.
inline constexpr uint32_t kMaxFileSize = 16u << 20;

inline uint32_t checksum(std::span<const uint8_t> bytes) {
    uint32_t h = 2166136261u;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 16777619u;
    }
    return h;
}

}  // namespace pm::help::format

#endif
