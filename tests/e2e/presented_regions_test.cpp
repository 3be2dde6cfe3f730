// With a host window for each top-level window, a present sends only what
// was painted since the last one, and painting covers only what changed:
// activation the title bar, a dialog its own window and its owner's title
// bar, a menu the items whose highlight changed, an exposure from the host
// just the exposed part, repainting nothing, a repaint only the pixels that
// differ from before, and a scroll the line that comes into view (the host
// moves the rest itself).  What the host shows stays what was painted.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "app/help.h"
#include "app/telvane.h"
#include "ids.h"
#include "pm/driver.h"

namespace {

using pm::testing::Driver;

constexpr const char* kAbout = "About The PM Telvane";

// A set of pixels of one window, origin lower left.
class Mask {
public:
    Mask(int w, int h) : w_(w), h_(h), on_(static_cast<size_t>(w) * static_cast<size_t>(h)) {}
    void add(const RECTL& r) {
        for (LONG y = std::max<LONG>(r.yBottom, 0); y < std::min<LONG>(r.yTop, h_); ++y)
            for (LONG x = std::max<LONG>(r.xLeft, 0); x < std::min<LONG>(r.xRight, w_); ++x) on_[at(x, y)] = true;
    }
    bool has(int x, int y) const { return on_[at(x, y)]; }
    bool operator==(const Mask& o) const { return on_ == o.on_; }
    size_t count() const { return static_cast<size_t>(std::count(on_.begin(), on_.end(), true)); }
    size_t size() const { return on_.size(); }
    bool at(size_t i) const { return on_[i]; }

private:
    size_t at(LONG x, LONG y) const { return static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x); }
    int w_, h_;
    std::vector<bool> on_;
};

struct Program {
    Driver d;
    explicit Program(bool hostDrawsFillsAndText = false) {
        d.hostWindows(hostDrawsFillsAndText);
        d.start(TelvaneMain);
        d.takePresented();
    }
    HWND frame() const { return d.findWindow(FRAME_TITLE); }
    Mask none(HWND top) const {
        auto [w, h] = d.surfaceSize(top);
        return Mask(w, h);
    }
    Mask of(HWND top, std::vector<RECTL> rects) const {
        Mask m = none(top);
        for (const RECTL& r : rects) m.add(r);
        return m;
    }
    // A child's rectangle in its top-level window's coordinates.
    RECTL inTop(HWND top, HWND child) const {
        const RECTL t = d.screenRect(top), c = d.screenRect(child);
        return {c.xLeft - t.xLeft, c.yBottom - t.yBottom, c.xRight - t.xLeft, c.yTop - t.yBottom};
    }
    RECTL titleBar() const { return inTop(frame(), d.child(frame(), FID_TITLEBAR)); }
    std::map<HWND, Mask> presented() {
        std::map<HWND, Mask> out;
        for (const auto& p : d.takePresented()) out.try_emplace(p.hwnd, none(p.hwnd)).first->second.add(p.rect);
        return out;
    }
    bool within(const Mask& inner, const Mask& outer) const {
        for (size_t i = 0; i < inner.size(); ++i)
            if (inner.at(i) && !outer.at(i)) return false;
        return true;
    }
    // Every pixel that differs between two pictures of a window lies in the mask.
    bool changesWithin(HWND top, const std::vector<uint32_t>& before, const Mask& m) const {
        const std::vector<uint32_t> after = d.surfacePixels(top);
        auto [w, h] = d.surfaceSize(top);
        if (before.size() != after.size()) return false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x);
                if (before[i] != after[i] && !m.has(x, y)) return false;
            }
        return before != after;
    }
};

TEST(PresentedRegions, ActivationPresentsTheTitleBarOnly) {
    Program p;
    const HWND frame = p.frame();
    for (const bool active : {false, true}) {
        const auto before = p.d.surfacePixels(frame);
        if (active) p.d.hostActivate(frame);
        else p.d.hostFocus(false);
        auto shown = p.presented();
        ASSERT_EQ(shown.size(), 1u) << "active " << active;
        const Mask title = p.of(frame, {p.titleBar()});
        EXPECT_TRUE(shown.at(frame) == title) << "active " << active << ": " << shown.at(frame).count()
                                              << " pixels presented, the title bar has " << title.count();
        EXPECT_TRUE(p.changesWithin(frame, before, title)) << "active " << active;
    }
}

TEST(PresentedRegions, ADialogPresentsItselfAndItsOwnersTitleBar) {
    Program p;
    const HWND frame = p.frame();
    const Mask title = p.of(frame, {p.titleBar()});
    auto before = p.d.surfacePixels(frame);
    p.d.key(VK_F5);
    const HWND about = p.d.findWindow(kAbout);
    ASSERT_NE(about, 0u);
    auto shown = p.presented();
    ASSERT_EQ(shown.size(), 2u);
    auto [aw, ah] = p.d.surfaceSize(about);
    EXPECT_EQ(shown.at(about).count(), static_cast<size_t>(aw) * static_cast<size_t>(ah));
    EXPECT_TRUE(shown.at(frame) == title) << shown.at(frame).count() << " pixels of the frame presented";
    EXPECT_TRUE(p.changesWithin(frame, before, title));

    // Closed: the frame's title bar again, nothing under the dialog repainted
    // (the host shows the frame's own pixels there).
    before = p.d.surfacePixels(frame);
    p.d.traceOn();
    p.d.key(VK_ENTER);
    ASSERT_EQ(p.d.findWindow(kAbout), 0u);
    shown = p.presented();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown.at(frame) == title) << shown.at(frame).count() << " pixels of the frame presented";
    EXPECT_TRUE(p.changesWithin(frame, before, title));
    const auto calls = p.d.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "WinBeginPaint"), 1) << "only the title bar paints";
}

TEST(PresentedRegions, AnExposurePutsBackThatPartWithoutRepainting) {
    Program p;
    const HWND frame = p.frame();
    const auto before = p.d.surfacePixels(frame);
    p.d.traceOn();
    for (const RECTL r : {RECTL{10, 20, 110, 70}, RECTL{0, 0, 1, 1}}) {
        p.d.hostExpose(frame, r);
        auto shown = p.presented();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown.at(frame) == p.of(frame, {r})) << shown.at(frame).count() << " pixels presented";
    }
    const auto calls = p.d.calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "WinBeginPaint"), 0);
    EXPECT_EQ(p.d.surfacePixels(frame), before);
}

TEST(PresentedRegions, AMenuPresentsTheItemsWhoseHighlightChanged) {
    Program p;
    const HWND frame = p.frame();
    const HWND bar = p.d.child(frame, FID_MENU);
    RECTL item{};
    p.d.run([&] { WinSendMsg(bar, MM_QUERYITEMRECT, MPFROM2SHORT(ID_MENU_EXIT, FALSE), MPFROMP(&item)); });
    const RECTL barRect = p.inTop(frame, bar);
    const RECTL inTop{barRect.xLeft + item.xLeft, barRect.yBottom + item.yBottom, barRect.xLeft + item.xRight,
                      barRect.yBottom + item.yTop};
    // The item, and the item with the pixel around it that a pressed bitmap reaches.
    const Mask exact = p.of(frame, {inTop});
    const Mask around = p.of(frame, {{inTop.xLeft - 1, inTop.yBottom - 1, inTop.xRight + 1, inTop.yTop + 1}});
    struct Step {
        const char* what;
        USHORT vk;
        bool itemChanges;
    };
    // F10 highlights the first item, Down opens its pull-down, Esc closes
    // that, Esc leaves the bar.
    for (const Step s : {Step{"F10", VK_F10, true}, Step{"Down", VK_DOWN, false}, Step{"Esc", VK_ESC, false},
                         Step{"Esc again", VK_ESC, true}}) {
        const auto before = p.d.surfacePixels(frame);
        p.d.key(s.vk);
        auto shown = p.presented();
        if (!s.itemChanges) {
            EXPECT_EQ(shown.count(frame), 0u) << s.what << ": the frame presented something";
            continue;
        }
        ASSERT_EQ(shown.count(frame), 1u) << s.what;
        const Mask& m = shown.at(frame);
        EXPECT_TRUE(p.within(exact, m) && p.within(m, around))
            << s.what << ": " << m.count() << " pixels presented, the item has " << exact.count();
        EXPECT_TRUE(p.changesWithin(frame, before, m)) << s.what;
        EXPECT_EQ(p.d.hostPixels(frame), p.d.surfacePixels(frame)) << s.what;
    }
}

TEST(PresentedRegions, ARepaintPresentsOnlyThePixelsThatDiffer) {
    Program p;
    const HWND frame = p.frame();
    const HWND client = p.d.child(frame, FID_CLIENT);
    p.d.traceOn();
    // The client paints itself white again: nothing on the screen changes.
    p.d.run([&] { WinInvalidateRect(client, nullptr, FALSE); });
    p.d.waitIdle();
    const auto calls = p.d.calls();
    EXPECT_GE(std::count(calls.begin(), calls.end(), "WinBeginPaint"), 1) << "the client repainted";
    EXPECT_TRUE(p.presented().empty());
    EXPECT_EQ(p.d.hostPixels(frame), p.d.surfacePixels(frame));
}

TEST(PresentedRegions, AScrolledHelpPagePresentsTheLineThatComesIntoView) {
    Program p;
    p.d.key(VK_F1);
    p.d.key(VK_F9);
    const HWND help = p.d.findWindow(HELP_WINDOW_TITLE);
    ASSERT_NE(help, 0u);
    // Smaller than the keys page, which then scrolls.
    p.d.run([&] { WinSetWindowPos(help, 0, 0, 0, 500, 300, SWP_SIZE); });
    p.d.waitIdle();
    p.presented();
    const HWND client = p.d.child(help, FID_CLIENT);
    const RECTL page = p.inTop(help, client);
    const size_t pageArea = static_cast<size_t>((page.xRight - page.xLeft) * (page.yTop - page.yBottom));
    for (const USHORT vk : {VK_DOWN, VK_DOWN, VK_PAGEDOWN, VK_UP}) {
        const auto before = p.d.surfacePixels(help);
        p.d.key(vk);
        EXPECT_NE(p.d.surfacePixels(help), before) << vk;
        auto shown = p.presented();
        const size_t sent = shown.count(help) ? shown.at(help).count() : 0;
        // What came into view and the scroll bar's slider; a page step brings most of a page.
        EXPECT_LT(sent, vk == VK_PAGEDOWN ? pageArea : pageArea / 4) << vk;
        EXPECT_EQ(p.d.hostPixels(help), p.d.surfacePixels(help)) << vk << ": the host shows another picture";
    }
    // The moved pixels are those a full repaint draws.
    const auto scrolled = p.d.surfacePixels(help);
    p.d.run([&] { WinInvalidateRect(client, nullptr, TRUE); });
    p.d.waitIdle();
    EXPECT_EQ(p.d.surfacePixels(help), scrolled);
    EXPECT_TRUE(p.presented().empty());
}

// A host that draws fills and text itself where they decide the pixels (an
// X server on another machine) ends each step showing exactly what was
// painted: new windows, a dialog stepping through episodes, a pull-down, the
// help window's pages and scrolling, an exposure; and a new help page goes
// almost all as drawing.
TEST(PresentedRegions, AHostDrawingFillsAndTextShowsWhatWasPainted) {
    Program p(true);
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const std::vector<Step> steps = {
        {"start", [] {}},
        {"the episode dialog", [&] { p.d.chr('r', KC_CTRL); }},
        {"the next episode", [&] { p.d.chr('r', KC_CTRL); }},
        {"the dialog closes", [&] { p.d.key(VK_ENTER); }},
        {"About", [&] { p.d.key(VK_F5); }},
        {"About closes", [&] { p.d.key(VK_ENTER); }},
        {"a pull-down", [&] {
             p.d.key(VK_F10);
             p.d.key(VK_DOWN);
         }},
        {"the pull-down closes", [&] {
             p.d.key(VK_ESC);
             p.d.key(VK_ESC);
         }},
        {"help", [&] { p.d.key(VK_F1); }},
        {"the keys page", [&] { p.d.key(VK_F9); }},
        {"a smaller help window scrolls", [&] {
             const HWND help = p.d.findWindow(HELP_WINDOW_TITLE);
             p.d.run([&] { WinSetWindowPos(help, 0, 0, 0, 500, 300, SWP_SIZE); });
             p.d.waitIdle();
             for (int i = 0; i < 3; ++i) p.d.key(VK_DOWN);
             p.d.key(VK_PAGEDOWN);
         }},
        {"an exposure", [&] { p.d.hostExpose(p.frame(), RECTL{10, 20, 300, 200}); }},
        {"painted, then moved before it was shown", [&] {
             const HWND client = p.d.child(p.d.findWindow(HELP_WINDOW_TITLE), FID_CLIENT);
             p.d.run([&] {
                 const HPS ps = WinGetPS(client);
                 RECTL top{20, 60, 220, 120}, bottom{20, 0, 220, 60}, both{20, 0, 220, 120};
                 WinFillRect(ps, &top, 0xFF0000L);
                 WinFillRect(ps, &bottom, 0x0000FFL);
                 WinReleasePS(ps);
                 WinScrollWindow(client, 0, -10, &both, &both, NULLHANDLE, nullptr, 0);
             });
             p.d.waitIdle();
         }},
    };
    size_t drawnTotal = 0;
    for (const Step& step : steps) {
        step.act();
        p.d.waitIdle();
        for (const auto& shown : p.d.takePresented())
            if (shown.drawn)
                drawnTotal += static_cast<size_t>((shown.rect.xRight - shown.rect.xLeft) *
                                                  (shown.rect.yTop - shown.rect.yBottom));
        for (const HWND top : p.d.topLevelWindows())
            EXPECT_EQ(p.d.hostPixels(top), p.d.surfacePixels(top))
                << step.what << ": window " << top << " shows other pixels than were painted";
    }
    EXPECT_GT(drawnTotal, 0u) << "the host drew nothing itself";

    // A new page: the pixels that go as pixels are a small part of those drawn.
    p.d.key(VK_ESC);  // back to the page F9 came from
    p.d.takePresented();
    const HWND help = p.d.findWindow(HELP_WINDOW_TITLE);
    p.d.key(VK_F9);
    size_t drawn = 0, copied = 0;
    for (const auto& shown : p.d.takePresented()) {
        if (shown.hwnd != help) continue;
        const auto area = static_cast<size_t>((shown.rect.xRight - shown.rect.xLeft) * (shown.rect.yTop - shown.rect.yBottom));
        (shown.drawn ? drawn : copied) += area;
    }
    EXPECT_GT(drawn, 10 * copied) << drawn << " pixels drawn, " << copied << " copied";
    EXPECT_EQ(p.d.hostPixels(help), p.d.surfacePixels(help));
}

}  // namespace
