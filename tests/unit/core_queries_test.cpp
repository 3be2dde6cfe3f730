// Window words, texts, presentation parameters, the last error and
// painting on demand: parts of pm.h the program itself does not call.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core_harness.h"

using core_test::App;
using core_test::seenOf;

namespace {

// A child of the client of a class with `bytes` of window words.
HWND makeWordsChild(App& app, ULONG bytes, PCSZ text = "") {
    HWND h = 0;
    app.driver.run([&] {
        WinRegisterClass(1, "Words", core_test::RecordingWndProc, 0, bytes);
        h = WinCreateWindow(app.client, "Words", text, WS_VISIBLE, 0, 0, 50, 50, app.client, HWND_TOP, 7, nullptr,
                            nullptr);
    });
    return h;
}

}  // namespace

TEST(WindowWords, PointersAndShortsKeepTheirWholeValueAndStayInsideTheWords) {
    App app;
    HWND w = makeWordsChild(app, sizeof(PVOID) + 4);
    int target = 0;
    app.driver.run([&] {
        // A pointer holds all its bits, also above the low 32.
        EXPECT_TRUE(WinSetWindowPtr(w, 0, &target));
        EXPECT_EQ(WinQueryWindowPtr(w, 0), &target);
        const LONG after = sizeof(PVOID);
        EXPECT_TRUE(WinSetWindowUShort(w, after, 0xBEEF));
        EXPECT_TRUE(WinSetWindowUShort(w, after + 2, 0x1234));
        EXPECT_EQ(WinQueryWindowUShort(w, after), 0xBEEF);
        EXPECT_EQ(WinQueryWindowUShort(w, after + 2), 0x1234);
        EXPECT_EQ(WinQueryWindowPtr(w, 0), &target) << "the shorts behind it left the pointer alone";

        // Nothing is written or read past the end of the words, nor before them.
        for (LONG index : {after + 3, after + 4, LONG(-5)}) {
            SCOPED_TRACE(index);
            EXPECT_FALSE(WinSetWindowUShort(w, index, 1));
            EXPECT_EQ(WinQueryWindowUShort(w, index), 0);
        }
        EXPECT_FALSE(WinSetWindowPtr(w, after, &target));
        EXPECT_EQ(WinQueryWindowPtr(w, after), nullptr);

        // QWS_ID is the window's identifier, not a word.
        EXPECT_TRUE(WinSetWindowUShort(w, QWS_ID, 42));
        EXPECT_EQ(WinWindowFromID(app.client, 42), w);
        EXPECT_EQ(WinQueryWindowUShort(w, QWS_ID), 42);
    });
    // A class without words still has the user word for a pointer.
    HWND plain = app.makeChild(0, 0, 10, 10, 3);
    app.driver.run([&] {
        EXPECT_TRUE(WinSetWindowPtr(plain, QWL_USER, &target));
        EXPECT_EQ(WinQueryWindowPtr(plain, QWL_USER), &target);
        EXPECT_FALSE(WinSetWindowUShort(plain, 0, 1));
    });
}

TEST(WindowTexts, LengthAndDialogItemTextsIncludingTruncationAndMissingItems) {
    App app;
    HWND w = makeWordsChild(app, 0, "Seven");
    app.driver.run([&] {
        EXPECT_EQ(WinQueryWindowTextLength(w), 5);
        WinSetWindowText(w, "");
        EXPECT_EQ(WinQueryWindowTextLength(w), 0);
        WinSetWindowText(w, "Lanterns");
        EXPECT_EQ(WinQueryWindowTextLength(w), 8);

        struct Case {
            ULONG id;
            LONG max;
            ULONG returned;
            const char* text;
        };
        const Case cases[] = {
            {7, 64, 8, "Lanterns"},
            {7, 9, 8, "Lanterns"},  // just room for the NUL
            {7, 5, 4, "Lant"},      // cut, always terminated
            {7, 1, 0, ""},
            {99, 64, 0, ""},        // no such item: an empty text, not the old buffer
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.id << " " << c.max);
            char buf[64];
            std::memset(buf, 'x', sizeof buf);
            EXPECT_EQ(WinQueryDlgItemText(app.client, c.id, c.max, buf), c.returned);
            EXPECT_STREQ(buf, c.text);
        }
        EXPECT_EQ(WinQueryWindowTextLength(0xdead), 0);
    });
}

TEST(PresParams, QueriesFindTheNearestHolderUnlessToldNotToInheritAndNeverOverrun) {
    App app;
    HWND child = app.makeChild(0, 0, 40, 40, 1);
    app.driver.run([&] {
        const ULONG parentColour = 0x00112233;
        const char font[] = "10.Helv";
        WinSetPresParam(app.client, PP_FOREGROUNDCOLOR, sizeof parentColour, const_cast<ULONG*>(&parentColour));
        WinSetPresParam(child, PP_FONTNAMESIZE, sizeof font, const_cast<char*>(font));

        ULONG got = 0, id = 0;
        EXPECT_EQ(WinQueryPresParam(child, PP_FOREGROUNDCOLOR, 0, &id, sizeof got, &got, 0), sizeof got);
        EXPECT_EQ(got, parentColour);
        EXPECT_EQ(id, ULONG(PP_FOREGROUNDCOLOR));
        EXPECT_EQ(WinQueryPresParam(child, PP_FOREGROUNDCOLOR, 0, &id, sizeof got, &got, QPF_NOINHERIT), 0u);

        // The second id answers when the first is held nowhere; the id says which.
        char buf[32] = {};
        id = 0;
        EXPECT_EQ(WinQueryPresParam(child, PP_BORDERCOLOR, PP_FONTNAMESIZE, &id, sizeof buf, buf, 0), sizeof font);
        EXPECT_STREQ(buf, font);
        EXPECT_EQ(id, ULONG(PP_FONTNAMESIZE));

        // A short buffer gets only what fits.
        char small[8];
        std::memset(small, 'g', sizeof small);
        EXPECT_EQ(WinQueryPresParam(child, PP_FONTNAMESIZE, 0, nullptr, 3, small, 0), 3u);
        EXPECT_EQ(std::string(small, sizeof small), "10.ggggg");
        EXPECT_EQ(WinQueryPresParam(child, PP_FONTNAMESIZE, 0, nullptr, sizeof buf, nullptr, 0), 0u);
        EXPECT_EQ(WinQueryPresParam(child, PP_BACKGROUNDCOLOR, 0, &id, sizeof buf, buf, 0), 0u);
    });
}

TEST(LastError, TellsTheLatestFailureOnceThenNothing) {
    App app;
    app.driver.run([&] {
        WinGetLastError(1);  // whatever start-up left
        EXPECT_EQ(WinGetLastError(1), ULONG(PMERR_OK));
        EXPECT_FALSE(WinSetWindowText(0xdead, "x"));
        EXPECT_EQ(WinGetLastError(1), ULONG(PMERR_INVALID_HWND));
        EXPECT_EQ(WinGetLastError(1), ULONG(PMERR_OK)) << "reading the error clears it";

        EXPECT_EQ(WinCreateWindow(app.client, "NoSuchClass", "", 0, 0, 0, 1, 1, app.client, HWND_TOP, 1, nullptr,
                                  nullptr),
                  0u);
        EXPECT_STREQ(WinQueryErrorText(1), "window class is not registered");
        EXPECT_EQ(WinGetLastError(1), ULONG(PMERR_INVALID_CLASS));

        // A call that succeeds leaves an earlier error in place.
        WinQueryWindowTextLength(0xdead);
        EXPECT_TRUE(WinSetWindowText(app.client, "fine"));
        EXPECT_EQ(WinGetLastError(1), ULONG(PMERR_INVALID_HWND));
    });
}

TEST(Painting, UpdateWindowPaintsTheDirtyPartsNowParentsFirstAndOnlyVisibleOnes) {
    App app;
    HWND a = app.makeChild(0, 0, 100, 100, 1);
    HWND b = 0, hidden = 0;
    app.driver.run([&] {
        b = WinCreateWindow(a, "Recording", "", WS_VISIBLE, 10, 10, 20, 20, a, HWND_TOP, 2, nullptr, nullptr);
        hidden = WinCreateWindow(a, "Recording", "", 0, 40, 40, 20, 20, a, HWND_TOP, 3, nullptr, nullptr);
    });
    app.driver.waitIdle();
    app.driver.run([&] {
        core_test::seen().clear();
        WinInvalidateRect(a, nullptr, TRUE);
        WinInvalidateRect(hidden, nullptr, FALSE);
        EXPECT_TRUE(WinUpdateWindow(a));
        // Painted before the lambda returns to the loop.
        auto paints = seenOf(WM_PAINT);
        ASSERT_EQ(paints.size(), 2u);
        EXPECT_EQ(paints[0].hwnd, a);
        EXPECT_EQ(paints[1].hwnd, b);
        core_test::seen().clear();
        EXPECT_TRUE(WinUpdateWindow(a));
        EXPECT_TRUE(seenOf(WM_PAINT).empty()) << "nothing left to paint";
        EXPECT_FALSE(WinUpdateWindow(0xdead));
    });
}
