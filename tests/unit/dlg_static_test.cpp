// The static control: which part of a text it draws and where, clipping,
// colours and fonts from presentation parameters, group boxes and frames.
#include <gtest/gtest.h>

#include "unit/dlg_program.h"

using pm::testing::Driver;
using namespace dlgtest;

namespace {

// Statics are made directly in the owner's white client area.
HWND makeStatic(Driver& d, ULONG style, const std::string& text, LONG x, LONG y, LONG cx, LONG cy, USHORT id) {
    // The window is created inside d.run, and the helper then waits for the driver to go idle, so
    // a grab made right after this call already sees the control painted.
    HWND h = 0;
    d.run([&] {
        h = WinCreateWindow(ownerClient, WC_STATIC, text.c_str(), WS_VISIBLE | style, x, y, cx, cy, ownerClient,
                            HWND_TOP, id, nullptr, nullptr);
    });
    d.waitIdle();
    return h;
}

// SV_CYCHAR is the system character height; the tests use it to split a control into bands one
// text line tall.
LONG fontHeight(Driver& d) {
    LONG h = 0;
    d.run([&] { h = WinQuerySysValue(HWND_DESKTOP, SV_CYCHAR); });
    return h;
}

// Statics fill their own rectangle with the dialog background, so ink measured against kGrey is
// the text itself; outside the control, the owner's white window colour shows instead.
const uint32_t kGrey = sys(SYSCLR_DIALOGBACKGROUND);

TEST(DlgStatic, DrawsOnlyTheTextBeforeTheFirstLineEnd) {
    Driver d;
    start(d);
    // All three controls are the same size and show the same first line; only the second and third
    // also carry a line feed or a CR-LF followed by more text.
    HWND one = makeStatic(d, SS_TEXT | DT_LEFT, "Line one", 10, 10, 200, 20, 1);
    HWND lf = makeStatic(d, SS_TEXT | DT_LEFT, "Line one\nLine two", 10, 40, 200, 20, 2);
    HWND crlf = makeStatic(d, SS_TEXT | DT_LEFT, "Line one\r\nLine two", 10, 70, 200, 20, 3);
    const Pixels expected = grab(d, d.screenRect(one));
    // This guards against a blank reference, because equal rows of nothing would make both
    // comparisons below pass trivially.
    ASSERT_TRUE(ink(expected, kGrey).any);
    EXPECT_EQ(grab(d, d.screenRect(lf)).rows, expected.rows);
    EXPECT_EQ(grab(d, d.screenRect(crlf)).rows, expected.rows);
    char buf[64];
    d.run([&] { WinQueryWindowText(lf, sizeof buf, buf); });
    EXPECT_STREQ(buf, "Line one\nLine two");  // the control keeps the whole text
}

TEST(DlgStatic, AlignsTheTextHorizontallyAndVertically) {
    Driver d;
    start(d);
    const LONG fh = fontHeight(d);
    // A control three font heights tall and 300 px wide forms a 3x3 grid of 100 px columns and
    // fh-high bands; for example, DT_CENTER|DT_BOTTOM must keep the ink within x [100,200) and y
    // [2fh,3fh).
    const LONG cx = 300, cy = 3 * fh;
    struct H {
        ULONG flag;
        LONG from, to;  // the ink lies in [from, to)
    };
    struct V {
        ULONG flag;
        LONG from, to;
    };
    USHORT id = 10;
    for (H h : {H{DT_LEFT, 0, cx / 3}, H{DT_CENTER, cx / 3, 2 * cx / 3}, H{DT_RIGHT, 2 * cx / 3, cx}})
        for (V v : {V{DT_TOP, 0, fh}, V{DT_VCENTER, fh, 2 * fh}, V{DT_BOTTOM, 2 * fh, 3 * fh}}) {
            SCOPED_TRACE(testing::Message() << "flags " << std::hex << (h.flag | v.flag));
            HWND s = makeStatic(d, SS_TEXT | h.flag | v.flag, "Mid", 10, 10, cx, cy, id++);
            const Ink k = ink(grab(d, d.screenRect(s)), kGrey);
            ASSERT_TRUE(k.any);
            EXPECT_GE(k.x0, h.from);
            EXPECT_LE(k.x1, h.to);
            EXPECT_GE(k.y0, v.from);
            EXPECT_LE(k.y1, v.to);
            if (h.flag == DT_CENTER) {
                // x0+x1 is twice the ink's midpoint, so comparing it with cx allows the midpoint
                // to sit 1.5 px off centre; for example, x0 130 and x1 171 give 301, which is off
                // by 1.
                EXPECT_LE(std::abs((k.x0 + k.x1) - cx), 3);
            }
            // Every control is made at (10,10), so each one is destroyed before the next is made;
            // otherwise the next grab would mix two controls.
            d.run([&] { WinDestroyWindow(s); });
        }
}

TEST(DlgStatic, CutsTextAtTheRightEdgeAndFillsItsWholeArea) {
    Driver d;
    start(d);
    const LONG cx = 60, cy = 24;
    // Text far wider than the 60 px control must run to within 8 px of the right edge, be cut
    // there, and still leave the whole rectangle filled.
    HWND s = makeStatic(d, SS_TEXT | DT_LEFT | DT_VCENTER, "A text far wider than its control", 10, 10, cx, cy, 1);
    RECTL r = d.screenRect(s);
    const Pixels inside = grab(d, r);
    const Ink k = ink(inside, kGrey);
    ASSERT_TRUE(k.any);
    EXPECT_GE(k.x1, cx - 8);  // runs up to the edge ...
    // The grey corners show that the background fill covers the full rectangle, not just the area
    // behind the glyphs.
    EXPECT_EQ(inside.at(0, 0), kGrey);
    EXPECT_EQ(inside.at(cx - 1, cy - 1), kGrey);
    // r becomes the 40 px strip just right of the control, where the owner's window colour shows;
    // any ink there would mean the text spilled past the edge.
    r.xLeft = r.xRight;
    r.xRight += 40;
    const Pixels beyond = grab(d, r);  // ... and not past it
    EXPECT_FALSE(ink(beyond, sys(SYSCLR_WINDOW)).any);
}

TEST(DlgStatic, RepaintsWhenItsTextChanges) {
    Driver d;
    start(d);
    HWND s = makeStatic(d, SS_TEXT | DT_LEFT, "Before", 10, 10, 120, 20, 1);
    ASSERT_TRUE(ink(grab(d, d.screenRect(s)), kGrey).any);
    // A single blank draws no ink, so no ink after the change means the old text was erased rather
    // than drawn over; "After" then shows the control paints again.
    d.run([&] { WinSetWindowText(s, " "); });
    EXPECT_FALSE(ink(grab(d, d.screenRect(s)), kGrey).any);
    d.run([&] { WinSetWindowText(s, "After"); });
    EXPECT_TRUE(ink(grab(d, d.screenRect(s)), kGrey).any);
}

TEST(DlgStatic, TakesBackgroundAndFontFromPresentationParameters) {
    Driver d;
    start(d);
    const LONG cx = 145, cy = 20;
    // Both controls are identical until tip receives a font and a white background through
    // presentation parameters.
    HWND plain = makeStatic(d, SS_TEXT | DT_VCENTER, "Next Episode", 10, 10, cx, cy, 1);
    HWND tip = makeStatic(d, SS_TEXT | DT_VCENTER, "Next Episode", 10, 40, cx, cy, 2);
    d.run([&] {
        static const char font[] = "8.Helv";
        static const unsigned char white[] = {0xFF, 0xFF, 0xFF};
        WinSetPresParam(tip, PP_FONTNAMESIZE, sizeof font, const_cast<char*>(font));
        WinSetPresParam(tip, PP_BACKGROUNDCOLOR, sizeof white, const_cast<unsigned char*>(white));
    });
    // Setting the parameters causes a repaint, and the grab must wait for it.
    d.waitIdle();
    const Pixels p = grab(d, d.screenRect(tip));
    // The corners of tip take the window colour, so the presentation-parameter background fills
    // the whole control, as the default grey does in plain.
    EXPECT_EQ(p.at(0, 0), sys(SYSCLR_WINDOW));
    EXPECT_EQ(p.at(cx - 1, cy - 1), sys(SYSCLR_WINDOW));
    const Ink small = ink(p, sys(SYSCLR_WINDOW));
    const Ink normal = ink(grab(d, d.screenRect(plain)), kGrey);
    ASSERT_TRUE(small.any && normal.any);
    // Narrower ink for the same text is what shows that the font parameter took effect.
    EXPECT_LT(small.x1 - small.x0, normal.x1 - normal.x0);
}

TEST(DlgStatic, GroupBoxDrawsAnEtchedFrameAtHalfTheCaptionHeightBrokenByTheCaption) {
    Driver d;
    start(d);
    const LONG fh = fontHeight(d);
    const LONG cx = 200, cy = 80;
    HWND g = makeStatic(d, SS_GROUPBOX, " Caption ", 10, 10, cx, cy, 1);
    const Pixels p = grab(d, d.screenRect(g));
    const uint32_t dark = sys(SYSCLR_BUTTONDARK), light = sys(SYSCLR_BUTTONLIGHT);
    // The top edge of the frame runs at half the character height, so it lines up with the middle
    // of the caption.
    const LONG line = fh / 2;
    // The etch pairs a dark line with a light one one pixel further out: dark at column cx-2 and
    // row cy-2, light at column cx-1 and row cy-1.
    EXPECT_EQ(p.at(0, line), dark);
    EXPECT_EQ(p.at(cx - 2, line), dark);
    EXPECT_EQ(p.at(cx - 1, line + 2), light);
    EXPECT_EQ(p.at(0, cy - 2), dark);
    EXPECT_EQ(p.at(cx / 2, cy - 1), light);
    // Near the right end, the top line is dark again, so the caption breaks only the part nearer
    // the left.
    EXPECT_EQ(p.at(cx - 10, line), dark);
    // Above the line and inside, the window under the box shows (the white client).
    const uint32_t under = sys(SYSCLR_WINDOW);
    // Both points lie inside the box, away from the frame and the caption, where the group box
    // paints nothing.
    EXPECT_EQ(p.at(cx / 2, 1), under);
    EXPECT_EQ(p.at(cx / 2, cy / 2 + 10), under);
    // The line stops under the caption's leading blank.
    LONG avg = 0;
    d.run([&] { avg = WinQuerySysValue(HWND_DESKTOP, SV_CXCHAR); });
    // Just past the leading blank of " Caption ", at x = max(2, avg)+1 (for example 8 when avg is
    // 7), the line is broken and the caption's grey shows instead.
    EXPECT_EQ(p.at(std::max<LONG>(2, avg) + 1, line), kGrey);
    // The caption's ink lies in the top fh rows, between 8 and 60 px from the box's left edge.
    EXPECT_TRUE(ink(grab(d, RECTL{p.rect.xLeft + 8, p.rect.yTop - fh, p.rect.xLeft + 60, p.rect.yTop}), kGrey).any);
}

TEST(DlgStatic, WordBreakStyleWrapsTheTextIntoLines) {
    Driver d;
    start(d);
    const LONG fh = fontHeight(d);
    // At 90 px wide, the six words cannot fit on one line; the control is six lines tall, so every
    // wrapped line has room.
    HWND s = makeStatic(d, SS_TEXT | DT_LEFT | DT_WORDBREAK, "first second third fourth fifth sixth", 10, 10, 90, 6 * fh, 1);
    const Ink k = ink(grab(d, d.screenRect(s)), kGrey);
    ASSERT_TRUE(k.any);
    // Ink taller than two lines means the text was split into at least three lines, and none of
    // them is wider than the control.
    EXPECT_GT(k.y1 - k.y0, 2 * fh);
    EXPECT_LE(k.x1, 90);
}

TEST(DlgStatic, WrapTextBreaksAtBlanksAndLineFeeds) {
    // The width of 10000 exceeds every text below, so in those cases only line feeds split lines.
    const int wide = 10000;
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    // This is the exact width of "one two", so that pair fits with "three" on the next line, while
    // one pixel less puts each word on its own line.
    const int upToTwo = pm::testing::systemTextWidth("one two");
    const std::vector<Case> cases = {
        {"", wide, {""}},
        {"one", wide, {"one"}},
        {"one\n", wide, {"one"}},                 // the final line feed starts no line
        {"one\n\nthree\n", wide, {"one", "", "three"}},
        {"one\r\ntwo", wide, {"one", "two"}},
        {"various \nnext", wide, {"various ", "next"}},  // a blank before a line feed stays
        {"            indented", wide, {"            indented"}},
        {"one two three", upToTwo, {"one two", "three"}},
        {"one two   three", upToTwo, {"one two", "three"}},  // blanks at the break go
        {"one two three", upToTwo - 1, {"one", "two", "three"}},
        {"abcdefgh", pm::testing::systemTextWidth("abc"), {"abc", "def", "gh"}},  // a word too wide is cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pm::testing::wrapSystemText(c.text, c.width), c.lines);
    }
}

}  // namespace
