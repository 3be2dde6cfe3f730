// An exposure the server reported before it carried out copies we had sent
// (a scroll): what it lost moves with those copies and is put back there too.
#include <gtest/gtest.h>

#include <deque>

#include "backends/x11/x11_copies.h"

namespace {

using pm::gfx::Rect;
using pm::x11::exposedAfterCopies;
using pm::x11::forgetCopiesDoneBy;
using pm::x11::SentCopy;

TEST(X11Copies, AnExposureGrowsByWhereLaterCopiesMovedIt) {
    // Two scrolls of a page 100 wide, rows 0..300, up by 20 each: requests 10 and 12.
    const std::deque<SentCopy> copies = {{10, {0, 20, 100, 300}, 0, -20}, {12, {0, 20, 100, 300}, 0, -20}};
    struct Case {
        const char* what;
        Rect area;
        uint32_t sequence;
        Rect want;
    } cases[] = {
        {"after both copies: as reported", {10, 200, 60, 240}, 12, {10, 200, 60, 240}},
        {"between them: moved once more", {10, 200, 60, 240}, 11, {10, 180, 60, 240}},
        {"before both: moved twice", {10, 200, 60, 240}, 9, {10, 160, 60, 240}},
        {"outside what the copies read", {150, 200, 160, 240}, 9, {150, 200, 160, 240}},
        {"sequence numbers that wrapped", {10, 200, 60, 240}, 0xFFFFFFF0u, {10, 160, 60, 240}},
    };
    for (const Case& c : cases) EXPECT_EQ(exposedAfterCopies(c.area, c.sequence, copies), c.want) << c.what;
}

TEST(X11Copies, CopiesTheServerHasCarriedOutAreForgotten) {
    std::deque<SentCopy> copies = {{10, {0, 0, 1, 1}, 0, 1}, {12, {0, 0, 1, 1}, 0, 1}, {15, {0, 0, 1, 1}, 0, 1}};
    forgetCopiesDoneBy(copies, 9);
    EXPECT_EQ(copies.size(), 3u);
    forgetCopiesDoneBy(copies, 12);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies.front().sequence, 15u);
    forgetCopiesDoneBy(copies, 20);
    EXPECT_TRUE(copies.empty());
}

}  // namespace
