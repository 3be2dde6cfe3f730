/*
 * resource_format.h - layout of the compiled resource module.
 *
 * The resource compiler (tools/rc) writes this format and the loader in
 * this directory reads it; both include this header so that the type
 * numbers and fixed sizes cannot drift apart.  The layouts follow PM's own
 * resource structures, flattened where PM would use pointers or offsets.
 * Every integer is little-endian; nothing is aligned.
 *
 * Module
 *   0  char[4]  magic "PMRM"
 *   4  u16      format version (1)
 *   6  u16      number of directory entries
 *   8  entries, 12 bytes each: u16 type, u16 id, u32 offset, u32 length
 *      (offset counts from the start of the module)
 *   resource data follows; the directory says where each resource lies.
 *
 * RT_MENU - menu template (like PM's MT)
 *   u32 cb          bytes of this template, nested templates included
 *   u16 codepage
 *   u16 count       items on this level
 *   count items:
 *     u16 style (MIS_*), u16 attribute (MIA_*), u16 id, u16 cchText,
 *     cchText bytes of text in the code page, no terminator
 *     (empty for separators; "#<bitmap id>" for MIS_BITMAP items),
 *     and, when style has MIS_SUBMENU, the submenu's template, same layout.
 *
 * RT_ACCELTABLE - accelerator table (PM's ACCELTABLE)
 *   u16 count, u16 codepage, count entries of u16 fs (AF_*), u16 key, u16 cmd
 *
 * RT_STRING - string bundle (PM groups strings by 16)
 *   resource id = string id / 16 + 1; a bundle holds string ids
 *   (resource id - 1) * 16 to (resource id - 1) * 16 + 15.
 *   u16 codepage
 *   16 entries: u8 cb, then cb bytes: the text and its terminating zero.
 *   cb 0 means the bundle has no string with that id.
 *
 * RT_DIALOG - dialog template (like PM's DLGTEMPLATE/DLGTITEM)
 *   u32 cb          bytes of the whole template
 *   u16 version (0), u16 codepage
 *   u16 cItems      number of items, the dialog frame included
 *   u16 iFocus      index of the focus item, 0xffff for none
 *   cItems items in pre-order (every item is followed by its descendants;
 *   the first item is the dialog frame):
 *     u16 cChildren, u16 id,
 *     u32 classCode   0xffff000N for the predefined WC_* classes, 0 when the
 *                     class is given by name
 *     u32 style, i16 x, i16 y, i16 cx, i16 cy  (dialog units)
 *     u16 cchClassName, u16 cchText, u16 cbCtlData
 *     then the class name, the text and the control data bytes.
 *   Texts may hold any byte: an SS_ICON text is 0xFF followed by the
 *   pointer resource id, low byte first.
 *
 * RT_HELPTABLE / RT_HELPSUBTABLE - PM's HELPTABLE and HELPSUBTABLE bytes.
 * RT_BITMAP / RT_POINTER - the image file, byte for byte.
 */
#ifndef PM_RES_RESOURCE_FORMAT_H
#define PM_RES_RESOURCE_FORMAT_H

#include <cstddef>
#include <cstdint>

namespace pm::res {

enum : uint16_t {
    RT_POINTER = 1,
    RT_BITMAP = 2,
    RT_MENU = 3,
    RT_DIALOG = 4,
    RT_STRING = 5,
    RT_ACCELTABLE = 8,
    RT_HELPTABLE = 18,
    RT_HELPSUBTABLE = 19,
};

namespace format {
inline constexpr char kModuleMagic[4] = {'P', 'M', 'R', 'M'};
inline constexpr uint16_t kModuleVersion = 1;
inline constexpr size_t kModuleHeaderSize = 8;
inline constexpr size_t kDirectoryEntrySize = 12;

inline constexpr size_t kMenuHeaderSize = 8;
inline constexpr size_t kMenuItemHeaderSize = 8;

inline constexpr size_t kAccelHeaderSize = 4;
inline constexpr size_t kAccelEntrySize = 6;

inline constexpr size_t kStringsPerBundle = 16;

inline constexpr uint16_t kDialogVersion = 0;
inline constexpr size_t kDialogHeaderSize = 12;
inline constexpr size_t kDialogItemHeaderSize = 26;
inline constexpr uint16_t kNoFocusItem = 0xffff;

/* Deeper nesting than this is taken as a corrupt template. */
inline constexpr int kMaxNesting = 32;

inline constexpr uint16_t stringBundleId(uint16_t stringId) {
    return static_cast<uint16_t>(stringId / kStringsPerBundle + 1);
}
}  // namespace format

}  // namespace pm::res

#endif
