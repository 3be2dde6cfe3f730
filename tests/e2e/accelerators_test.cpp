// WinTranslateAccel against the program's own accelerator table: one WM_CHAR
// per row, the message it becomes (or stays), printed beside the expected one.
#include <gtest/gtest.h>

#include <sstream>

#include "e2e/program.h"
#include "ids.h"

using e2e::Program;

namespace {

// One row of the table: msg, fs, ch and vk are packed into a QMSG, with fs in the low short of mp1
// (repeat count 1) and ch and vk in mp2. When translated is false, the message must come back
// unchanged, so expectedMsg repeats msg and expectedCmd is 0.
struct TranslateCase {
    const char* key;
    ULONG msg;
    USHORT fs;
    UCHAR ch;
    USHORT vk;
    bool translated;
    ULONG expectedMsg;
    USHORT expectedCmd;
};

// The first three rows are bound keys. The rest cover a key without Ctrl, a key-up flag, an
// unbound key and a non-key message, and each of those must be left as it was.
const TranslateCase kCases[] = {
    {"Ctrl+r", WM_CHAR, KC_CHAR | KC_CTRL, 'r', 0, true, WM_COMMAND, CMD_NEXT_EPISODE},
    {"Ctrl+D", WM_CHAR, KC_CHAR | KC_CTRL | KC_SHIFT, 'D', 0, true, WM_COMMAND, CMD_NEXT_SEASON},
    {"F5", WM_CHAR, KC_VIRTUALKEY, 0, VK_F5, true, WM_COMMAND, CMD_ABOUT},
    {"r without Ctrl", WM_CHAR, KC_CHAR, 'r', 0, false, WM_CHAR, 0},
    {"Ctrl+r released", WM_CHAR, KC_CHAR | KC_CTRL | KC_KEYUP, 'r', 0, false, WM_CHAR, 0},
    {"F8 (unbound)", WM_CHAR, KC_VIRTUALKEY, 0, VK_F8, false, WM_CHAR, 0},
    {"not a key message", WM_MOUSEMOVE, KC_VIRTUALKEY, 0, VK_F5, false, WM_MOUSEMOVE, 0},
};

// Puts all four results into one string, so a failed EXPECT_EQ prints the expected and actual
// values side by side; msg, cmd and hwnd are printed in hex.
std::string show(bool translated, ULONG msg, USHORT cmd, HWND hwnd) {
    std::ostringstream o;
    o << (translated ? "TRUE" : "FALSE") << " msg 0x" << std::hex << msg << " cmd 0x" << cmd << " hwnd 0x" << hwnd;
    return o.str();
}

}  // namespace

TEST(Accelerators, TranslateAccelTurnsBoundKeysIntoCommandsForTheGivenWindow) {
    Program p;
    const HWND frame = p.frame(), client = p.client();
    // Each row runs twice, once with the frame's table from WinQueryAccelTable and once with
    // NULLHANDLE; both runs must give the same result.
    for (bool byHandle : {true, false}) {
        for (const TranslateCase& t : kCases) {
            SCOPED_TRACE(std::string(t.key) + (byHandle ? " (table by handle)" : " (the frame's own table)"));
            std::string actual;
            p.driver.run([&] {
                HACCEL table = byHandle ? WinQueryAccelTable(anchorBlock, frame) : NULLHANDLE;
                QMSG q{};
                q.hwnd = client;
                q.msg = t.msg;
                q.mp1 = MPFROMSH2CH(t.fs, 1, 0);
                q.mp2 = MPFROM2SHORT(t.ch, t.vk);
                BOOL done = WinTranslateAccel(anchorBlock, frame, table, &q);
                // The command is read from mp1 only when translation happened, so untranslated
                // rows compare against an expectedCmd of 0.
                actual = show(done, q.msg, done ? SHORT1FROMMP(q.mp1) : 0, q.hwnd);
            });
            // A translated message must be readdressed to the frame; an untranslated one keeps the
            // client as its hwnd.
            EXPECT_EQ(show(t.translated, t.expectedMsg, t.expectedCmd, t.translated ? frame : client), actual);
        }
    }
}

TEST(Accelerators, TranslateAccelRefusesAnUnknownTableAndWindow) {
    Program p;
    const HWND frame = p.frame();
    p.driver.run([&] {
        QMSG q{};
        q.msg = WM_CHAR;
        q.mp1 = MPFROMSH2CH(KC_VIRTUALKEY, 1, 0);
        q.mp2 = MPFROM2SHORT(0, VK_F5);
        // A made-up table handle, a made-up window and a null QMSG pointer each make the call
        // return FALSE.
        EXPECT_FALSE(WinTranslateAccel(anchorBlock, frame, 0x7fff, &q));
        EXPECT_FALSE(WinTranslateAccel(anchorBlock, 0x1234, WinQueryAccelTable(anchorBlock, frame), &q));
        EXPECT_FALSE(WinTranslateAccel(anchorBlock, frame, NULLHANDLE, nullptr));
        // None of the refused calls may rewrite the message they were given.
        EXPECT_EQ(q.msg, static_cast<ULONG>(WM_CHAR));
    });
}
