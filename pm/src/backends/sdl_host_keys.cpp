/*
 * Turns a desktop-window key event into the X11 terms a screen reader matches: a keysym with its
 * name, the X keycode of the physical key, and a modifier mask. describeSdlKey() looks the virtual
 * key up in a table of named keys, falls back to a printable ASCII character, and fills the
 * keycode and mask only when one of these gave a keysym. The keycode comes from the SDL scancode
 * through two usage-to-Linux-code tables.
 */
#include "backends/sdl_host_keys.h"

#include <cstring>
#include <iterator>

#include "pm/pm.h"

namespace pm {

namespace {

struct NamedKey {
    uint16_t vk;
    uint32_t keysym;
    const char* name;
};

// Searched in order by vk; the first entry with a matching vk wins.
constexpr NamedKey kNamedKeys[] = {
    {VK_F1, 0xffbe, "F1"},        {VK_F2, 0xffbf, "F2"},
    {VK_F3, 0xffc0, "F3"},        {VK_F4, 0xffc1, "F4"},
    {VK_F5, 0xffc2, "F5"},        {VK_F6, 0xffc3, "F6"},
    {VK_F7, 0xffc4, "F7"},        {VK_F8, 0xffc5, "F8"},
    {VK_F9, 0xffc6, "F9"},        {VK_F10, 0xffc7, "F10"},
    {VK_F11, 0xffc8, "F11"},      {VK_F12, 0xffc9, "F12"},
    {VK_NEWLINE, 0xff0d, "Return"}, {VK_ENTER, 0xff8d, "KP_Enter"},
    {VK_ESC, 0xff1b, "Escape"},   {VK_TAB, 0xff09, "Tab"},
    {VK_BACKTAB, 0xfe20, "ISO_Left_Tab"}, {VK_BACKSPACE, 0xff08, "BackSpace"},
    {VK_SPACE, 0x0020, "space"},  {VK_LEFT, 0xff51, "Left"},
    {VK_UP, 0xff52, "Up"},        {VK_RIGHT, 0xff53, "Right"},
    {VK_DOWN, 0xff54, "Down"},    {VK_HOME, 0xff50, "Home"},
    {VK_END, 0xff57, "End"},      {VK_PAGEUP, 0xff55, "Prior"},
    {VK_PAGEDOWN, 0xff56, "Next"}, {VK_INSERT, 0xff63, "Insert"},
    {VK_DELETE, 0xffff, "Delete"}, {VK_SHIFT, 0xffe1, "Shift_L"},
    {VK_CTRL, 0xffe3, "Control_L"}, {VK_ALT, 0xffe9, "Alt_L"},
    {VK_ALTGRAF, 0xfe03, "ISO_Level3_Shift"}, {VK_MENU, 0xff67, "Menu"},
    {VK_PAUSE, 0xff13, "Pause"},  {VK_CAPSLOCK, 0xffe5, "Caps_Lock"},
    {VK_NUMLOCK, 0xff7f, "Num_Lock"}, {VK_SCRLLOCK, 0xff14, "Scroll_Lock"},
    {VK_PRINTSCRN, 0xff61, "Print"},
};

// SDL scancodes are USB keyboard usages; X servers with the usual keymap
// number keys as the Linux input codes plus 8.  Index: usage, value: Linux
// code (0: none).
constexpr uint8_t kLinuxCodeOfUsage[232] = {
    0,   0,   0,   0,   30,  48,  46,  32,  18,  33,  34,  35,  23,  36,  37,  38,   // 0..15: a..l
    50,  49,  24,  25,  16,  19,  31,  20,  22,  47,  17,  45,  21,  44,  2,   3,    // 16..31: m..z, 1, 2
    4,   5,   6,   7,   8,   9,   10,  11,  28,  1,   14,  15,  57,  12,  13,  26,   // 32..47: 3..0, Return ...
    27,  43,  0,   39,  40,  41,  51,  52,  53,  58,  59,  60,  61,  62,  63,  64,   // 48..63: ] \ ; ' ` , . / Caps F1..F6
    65,  66,  67,  68,  87,  88,  99,  70,  119, 110, 102, 104, 111, 107, 109, 106,  // 64..79: F7..F12 ... Right
    105, 108, 103, 69,  98,  55,  74,  78,  96,  79,  80,  81,  75,  76,  77,  71,   // 80..95: Left Down Up NumLock keypad
    72,  73,  82,  83,  86,  127, 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    // 96..111: KP8 KP9 KP0 KP. <> Menu
};
// Keeps the table's length equal to the bound hostKeycodeOf() checks.
static_assert(std::size(kLinuxCodeOfUsage) == 232);

constexpr uint8_t kLinuxCodeOfModifier[8] = {29, 42, 56, 125, 97, 54, 100, 126};  // usages 224..231

uint16_t hostKeycodeOf(uint8_t usage) {
    // Usages past the eight modifiers have no code.
    if (usage >= 232) return 0;
    // E.g. usage 225 reads index 1, which is 42, and gives 50.
    if (usage >= 224) return static_cast<uint16_t>(kLinuxCodeOfModifier[usage - 224] + 8);
    const uint8_t code = kLinuxCodeOfUsage[usage];
    // E.g. usage 4 maps to 30 and gives 38; usages whose entry is 0, such as 0..3, give 0.
    return code ? static_cast<uint16_t>(code + 8) : 0;
}

}  // namespace

void describeSdlKey(InputEvent& ev) {
    // Cleared first, so a key with no description keeps keysym 0 and an empty keyText.
    ev.keysym = 0;
    ev.keyText[0] = '\0';
    for (const NamedKey& k : kNamedKeys) {
        if (ev.vk != k.vk) continue;
        ev.keysym = k.keysym;
        // Copies at most size-1 bytes and terminates, so a long name is cut rather than overrun.
        std::strncpy(ev.keyText, k.name, sizeof ev.keyText - 1);
        ev.keyText[sizeof ev.keyText - 1] = '\0';
        break;
    }
    // Only 0x21..0x7e: space goes through VK_SPACE in the table, while control and non-ASCII code
    // page 437 characters get no keysym.
    if (!ev.keysym && ev.ch > 0x20 && ev.ch < 0x7f) {
        ev.keysym = ev.ch;  // ASCII keysyms are the characters themselves
        ev.keyText[0] = static_cast<char>(ev.ch);
        ev.keyText[1] = '\0';
    }
    // Without a keysym, hostKeycode and hostState are left as they were.
    if (!ev.keysym) return;
    ev.hostKeycode = hostKeycodeOf(ev.scancode);
    // Shift, Ctrl and Alt set bits 1, 4 and 8; e.g. Ctrl+Shift gives 5.
    ev.hostState = static_cast<uint16_t>(((ev.modifiers & KC_SHIFT) ? 1 : 0) | ((ev.modifiers & KC_CTRL) ? 4 : 0) |
                                         ((ev.modifiers & KC_ALT) ? 8 : 0));
}

}  // namespace pm
