// Scroll bar, list box and entry field: their messages and the
// notifications their owner gets for mouse and keyboard use.
#include <gtest/gtest.h>

#include "unit/core_harness.h"

using core_test::App;
using core_test::seenOf;

namespace {

// Creates a visible child of the client, owned by the client, so the control's notifications go to
// the client.
HWND create(App& app, PCSZ cls, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, ULONG id) {
    HWND h = 0;
    app.driver.run([&] {
        h = WinCreateWindow(app.client, cls, text, WS_VISIBLE | style, x, y, cx, cy, app.client, HWND_TOP, id, nullptr,
                            nullptr);
    });
    return h;
}

MRESULT send(App& app, HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    MRESULT r = 0;
    // The call runs on the application's thread, and its result is carried back out of the lambda.
    app.driver.run([&] { r = WinSendMsg(h, msg, mp1, mp2); });
    return r;
}

// The SB_ commands and positions of the WM_VSCROLL messages the owner got.
std::vector<std::pair<USHORT, SHORT>> scrolls() {
    std::vector<std::pair<USHORT, SHORT>> out;
    // mp2 of WM_VSCROLL holds the position in its low word and the SB_ command in its high word;
    // the position is cast to SHORT so it keeps its sign.
    for (const auto& s : seenOf(WM_VSCROLL)) out.emplace_back(SHORT2FROMMP(s.mp2), static_cast<SHORT>(SHORT1FROMMP(s.mp2)));
    return out;
}

std::vector<USHORT> notifications(USHORT id) {
    std::vector<USHORT> out;
    for (const auto& s : seenOf(WM_CONTROL))
        if (SHORT1FROMMP(s.mp1) == id) out.push_back(SHORT2FROMMP(s.mp1));
    return out;
}

}  // namespace

TEST(ScrollBar, ArrowsTrackThumbAndKeysReportToTheOwner) {
    App app;
    HWND sb = create(app, WC_SCROLLBAR, nullptr, SBS_VERT, 300, 20, 16, 200, 7);
    ASSERT_NE(sb, 0u);
    // The range is set to 0..100.
    send(app, sb, SBM_SETSCROLLBAR, MPFROMSHORT(0), MPFROM2SHORT(0, 100));
    // The thumb stands for 20 visible of 120 in total.
    send(app, sb, SBM_SETTHUMBSIZE, MPFROM2SHORT(20, 120), 0);
    // A position past the range is still accepted with TRUE, but clamped to 100, as the next line
    // checks.
    EXPECT_EQ(SHORT1FROMMR(send(app, sb, SBM_SETPOS, MPFROMSHORT(500), 0)), TRUE);
    EXPECT_EQ(SHORT1FROMMR(send(app, sb, SBM_QUERYPOS, 0, 0)), 100);  // clamped to the range
    send(app, sb, SBM_SETPOS, MPFROMSHORT(0), 0);
    EXPECT_EQ(LONGFROMMR(send(app, sb, SBM_QUERYRANGE, 0, 0)), LONGFROMMR(MRFROM2SHORT(0, 100)));

    const RECTL r = app.driver.screenRect(sb);
    const LONG x = (r.xLeft + r.xRight) / 2;
    core_test::seen().clear();
    app.driver.click(x, r.yBottom + 4);   // down arrow
    app.driver.click(x, r.yTop - 4);      // up arrow
    app.driver.click(x, r.yBottom + 40);  // the track below the thumb
    // Each of the three clicks reports its command and then SB_ENDSCROLL, so six messages:
    // commands at 0, 2 and 4 and SB_ENDSCROLL after each.
    ASSERT_EQ(scrolls().size(), 6u);
    EXPECT_EQ(scrolls()[0].first, SB_LINEDOWN);
    EXPECT_EQ(scrolls()[1].first, SB_ENDSCROLL);
    EXPECT_EQ(scrolls()[2].first, SB_LINEUP);
    EXPECT_EQ(scrolls()[4].first, SB_PAGEDOWN);
    // Every WM_VSCROLL carries the scroll bar's id, 7, in the low word of mp1.
    for (const auto& s : seenOf(WM_VSCROLL)) EXPECT_EQ(SHORT1FROMMP(s.mp1), 7u);

    // Dragging the thumb from the top to the bottom of the track.
    core_test::seen().clear();
    // Pressed on the thumb, which sits at the top after SBM_SETPOS 0, then dragged past the bottom
    // of the track.
    app.driver.buttonDown(x, r.yTop - 20);
    app.driver.mouseMove(x, r.yTop - 60);
    app.driver.mouseMove(x, r.yBottom - 50);
    app.driver.buttonUp(x, r.yBottom - 50);
    auto drag = scrolls();
    ASSERT_GE(drag.size(), 3u);
    EXPECT_EQ(drag[0].first, SB_SLIDERTRACK);
    EXPECT_GT(drag[0].second, 0);
    // Dragged past the end, the final position reported is clamped to the range's top, 100, just
    // before SB_ENDSCROLL.
    EXPECT_EQ(drag[drag.size() - 2], (std::pair<USHORT, SHORT>{SB_SLIDERPOSITION, 100}));
    EXPECT_EQ(drag.back().first, SB_ENDSCROLL);

    // Keys while it has the focus.
    app.driver.run([&] { WinSetFocus(HWND_DESKTOP, sb); });
    core_test::seen().clear();
    app.driver.key(VK_DOWN);
    app.driver.key(VK_PAGEUP);
    app.driver.key(VK_END);
    // Line and page commands carry 0 as their position; End reports SB_SLIDERPOSITION at the end
    // of the range, 100.
    EXPECT_EQ(scrolls(), (std::vector<std::pair<USHORT, SHORT>>{{SB_LINEDOWN, 0}, {SB_PAGEUP, 0}, {SB_SLIDERPOSITION, 100}}));
}

TEST(ListBox, ItemsSelectionKeysMouseAndNotifications) {
    App app;
    HWND lb = create(app, WC_LISTBOX, nullptr, 0, 10, 10, 200, 120, 9);
    ASSERT_NE(lb, 0u);
    for (const char* t : {"pear", "Apple", "fig"})
        send(app, lb, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(t));
    // LIT_END appends without sorting, so "kiwi" lands at index 3, after "pear".
    EXPECT_EQ(SHORT1FROMMR(send(app, lb, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("kiwi"))), 3);
    EXPECT_EQ(SHORT1FROMMR(send(app, lb, LM_QUERYITEMCOUNT, 0, 0)), 4);
    auto textOf = [&](SHORT i, USHORT cch = 32) {
        char buf[32] = {};
        send(app, lb, LM_QUERYITEMTEXT, MPFROM2SHORT(i, cch), MPFROMP(buf));
        return std::string(buf);
    };
    EXPECT_EQ(textOf(0) + "," + textOf(1) + "," + textOf(2) + "," + textOf(3), "Apple,fig,pear,kiwi");
    // A buffer length of 3 gives two characters and the terminating zero.
    EXPECT_EQ(textOf(0, 3), "Ap");  // cut to the buffer, always terminated
    EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(send(app, lb, LM_QUERYSELECTION, 0, 0))), LIT_NONE);
    // The handle is set for index 2 and read back unchanged.
    send(app, lb, LM_SETITEMHANDLE, MPFROMSHORT(2), MPFROMLONG(4711));
    EXPECT_EQ(LONGFROMMR(send(app, lb, LM_QUERYITEMHANDLE, MPFROMSHORT(2), 0)), 4711u);

    // A click selects and focuses; a double-click enters.
    const RECTL r = app.driver.screenRect(lb);
    core_test::seen().clear();
    // A click 5 pixels below the top edge hits the first item.
    app.driver.click(r.xLeft + 20, r.yTop - 5);
    EXPECT_EQ(SHORT1FROMMR(send(app, lb, LM_QUERYSELECTION, 0, 0)), 0);
    EXPECT_EQ(app.driver.focusWindow(), lb);
    app.driver.key(VK_DOWN);
    // Down selects index 1 and 'k' then jumps to "kiwi" at index 3.
    app.driver.chr('k');  // the first item starting with k
    EXPECT_EQ(SHORT1FROMMR(send(app, lb, LM_QUERYSELECTION, 0, 0)), 3);
    app.driver.key(VK_HOME);
    app.driver.key(VK_ENTER);
    // One LN_SETFOCUS for the click, an LN_SELECT for each of click, Down, 'k' and Home, then
    // LN_ENTER for Enter.
    EXPECT_EQ(notifications(9), (std::vector<USHORT>{LN_SETFOCUS, LN_SELECT, LN_SELECT, LN_SELECT, LN_SELECT, LN_ENTER}));

    // Deleting the selected item leaves none selected; others keep theirs.
    send(app, lb, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
    // Selected "pear" is at index 2; deleting index 0 shifts it to index 1 and the selection moves
    // with it.
    send(app, lb, LM_DELETEITEM, MPFROMSHORT(0), 0);
    EXPECT_EQ(SHORT1FROMMR(send(app, lb, LM_QUERYSELECTION, 0, 0)), 1);
    send(app, lb, LM_DELETEITEM, MPFROMSHORT(1), 0);
    EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(send(app, lb, LM_QUERYSELECTION, 0, 0))), LIT_NONE);
    // Index 9 is past the two items left, and the handle queried there is 0.
    EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(send(app, lb, LM_QUERYITEMHANDLE, MPFROMSHORT(9), 0))), 0);

    // More items than fit: End scrolls the last one into view.
    send(app, lb, LM_DELETEALL, 0, 0);
    // Forty items, more than the 120-pixel-high box can show at once.
    for (int i = 0; i < 40; ++i) {
        const std::string t = "item " + std::to_string(i);
        send(app, lb, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(t.c_str()));
    }
    app.driver.key(VK_END);
    EXPECT_EQ(SHORT1FROMMR(send(app, lb, LM_QUERYSELECTION, 0, 0)), 39);
    // The top index is past 30, so the list has scrolled to bring item 39 into view.
    EXPECT_GT(SHORT1FROMMR(send(app, lb, LM_QUERYTOPINDEX, 0, 0)), 30);
}

TEST(EntryField, TypingEditingSelectionAndTheTextLimit) {
    App app;
    // The field starts with "start"; ES_MARGIN is passed along with WS_VISIBLE.
    HWND ef = create(app, WC_ENTRYFIELD, "start", ES_MARGIN, 10, 10, 200, 24, 5);
    ASSERT_NE(ef, 0u);
    app.driver.run([&] { WinSetFocus(HWND_DESKTOP, ef); });
    core_test::seen().clear();
    app.driver.chr('!');
    // The typed character lands after "start", at the end of the text.
    EXPECT_EQ(app.driver.text(ef), "start!");
    app.driver.key(VK_BACKSPACE);
    app.driver.key(VK_HOME);
    app.driver.key(VK_DELETE);
    // Backspace removes the '!', Home goes to the start, and Delete removes the 's'.
    EXPECT_EQ(app.driver.text(ef), "tart");
    // Each of the three edits gives one EN_CHANGE.
    EXPECT_EQ(notifications(5), (std::vector<USHORT>{EN_CHANGE, EN_CHANGE, EN_CHANGE}));
    EXPECT_TRUE(SHORT1FROMMR(send(app, ef, EM_QUERYCHANGED, 0, 0)));
    // The first query reports the change and the second one reports none, so the query also clears
    // the flag.
    EXPECT_FALSE(SHORT1FROMMR(send(app, ef, EM_QUERYCHANGED, 0, 0)));

    // Shift+End selects to the end; typing replaces the selection.
    app.driver.key(VK_RIGHT);
    app.driver.key(VK_END, KC_SHIFT);
    // Right moves the cursor to 1, and Shift+End selects from 1 to the end at 4.
    EXPECT_EQ(LONGFROMMR(send(app, ef, EM_QUERYSEL, 0, 0)), LONGFROMMR(MRFROM2SHORT(1, 4)));
    app.driver.chr('o');
    // Typing 'o' replaces the selected "art", leaving "to".
    EXPECT_EQ(app.driver.text(ef), "to");

    // The limit: a key that would pass it is refused with a beep and EN_OVERFLOW.
    send(app, ef, EM_SETTEXTLIMIT, MPFROMSHORT(3), 0);
    // 'p' fills the field to the limit of 3: "top".
    app.driver.chr('p');
    core_test::seen().clear();
    const size_t alarms = app.driver.alarms().size();
    app.driver.chr('s');
    EXPECT_EQ(app.driver.text(ef), "top");
    EXPECT_EQ(app.driver.alarms().size(), alarms + 1);
    // The refused 's' leaves the text as it is and gives one alarm and, with the log cleared
    // before it, only EN_OVERFLOW.
    EXPECT_EQ(notifications(5), (std::vector<USHORT>{EN_OVERFLOW}));
    app.driver.run([&] { WinSetWindowText(ef, "much too long"); });
    // Text set by the program is also cut to the limit: "much too long" becomes "muc".
    EXPECT_EQ(app.driver.text(ef), "muc");

    // A click puts the cursor where it is.
    const RECTL r = app.driver.screenRect(ef);
    app.driver.click(r.xLeft + 2, (r.yBottom + r.yTop) / 2);
    // A click 2 pixels inside the left edge puts the cursor at 0 with an empty selection, so both
    // halves are 0.
    EXPECT_EQ(LONGFROMMR(send(app, ef, EM_QUERYSEL, 0, 0)), 0u);
}
