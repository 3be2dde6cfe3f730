// Shared pieces of the episode viewer's end-to-end tests: the real program
// with its episode globals reset, a directory of data files to run it in,
// and ways to reach the episode dialog and the error box.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/program.h"
#include "episodes/catalogue.h"
#include "episodes/episode_dialog.h"
#include "ids.h"
#include "mainwnd/cursor.h"

namespace eptest {

inline constexpr const char* kDialogTitle = "The OS/2 PM Skyrael: KVL Telvane v1.1";

// The value fields in the order of the data file's lines.
inline const std::vector<ULONG> kFieldsInLineOrder = {105, 106, 107, 113, 112, 119, 129, 131, 132, 111, 376};

// What each of those fields holds when no line reached it.
inline std::string templateText(ULONG field) {
    if (field == ID_FIELD_NUMBER) return "File Read Error!!";
    if (field == ID_FIELD_AIRDATE) return "Couldn't find file 'ep###.dat'";
    return " ";
}

inline std::filesystem::path sourceDir() {
    if (const char* env = std::getenv("TELVANE_SOURCE_DIR"); env && *env) return env;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

// Makes `dir` the process's current directory for the life of the object:
// the program opens its data files relative to it.
class InDirectory {
public:
    explicit InDirectory(const std::filesystem::path& dir) : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~InDirectory() { std::filesystem::current_path(saved_); }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    std::filesystem::path saved_;
};

// A fresh temporary directory with an empty kvlpmdt/ in it; removed again.
class DataDir {
public:
    DataDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "telvane_episodes_XXXXXX").string();
        root_ = mkdtemp(tmpl.data());
        std::filesystem::create_directory(root_ / "kvlpmdt");
    }
    ~DataDir() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path file(LONG episodeNumber) const {
        return root_ / "kvlpmdt" / ("ep" + std::to_string(episodeNumber) + ".dat");
    }
    void write(LONG episodeNumber, const std::string& bytes) const {
        std::filesystem::remove_all(file(episodeNumber));
        std::ofstream(file(episodeNumber), std::ios::binary) << bytes;
    }

private:
    std::filesystem::path root_;
};

namespace detail {
inline std::function<void(HWND)>& pendingCall() {
    static std::function<void(HWND)> call;
    return call;
}
inline PFNWP& clientProc() {
    static PFNWP proc = nullptr;
    return proc;
}
inline constexpr ULONG kCallMessage = WM_USER + 0x5e;

inline MRESULT EXPENTRY CallingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == kCallMessage) {
        auto call = pendingCall();
        if (call) call(hwnd);
        return 0;
    }
    return clientProc()(hwnd, msg, mp1, mp2);
}
}  // namespace detail

// The real program, with the episode globals back at their start values
// (many programs run in one test process).
class EpisodeProgram : public e2e::Program {
public:
    EpisodeProgram() : EpisodeProgram(1024, 768) {}
    EpisodeProgram(int width, int height, const std::vector<RECTL>& workAreas = {})
        : e2e::Program(width, height, workAreas) {
        driver.run([] {
            currentEpisodeCommand = 1001;
            selectedEpisodeNumber = 0;
        });
    }

    LONG cursor() {
        LONG v = 0;
        driver.run([&] { v = currentEpisodeCommand; });
        return v;
    }
    LONG selected() {
        LONG v = 0;
        driver.run([&] { v = selectedEpisodeNumber; });
        return v;
    }
    void setCursor(LONG command) {
        driver.run([command] { currentEpisodeCommand = command; });
    }

    // Sends WM_COMMAND to the client as the menus do; returns when the
    // program waits for input (inside a dialog's modal loop, if one opened).
    void command(ULONG mp1) {
        HWND c = client();
        driver.run([c, mp1] { WinPostMsg(c, WM_COMMAND, MPFROMLONG(mp1), MPFROM2SHORT(CMDSRC_MENU, FALSE)); });
        driver.waitIdle();
    }

    // Runs `f` inside the client's window procedure, so that a modal loop it
    // starts does not block the test.
    void callInside(std::function<void(HWND client)> f) {
        HWND c = client();
        if (hooked_ != c) {
            driver.run([c] { detail::clientProc() = WinSubclassWindow(c, detail::CallingProc); });
            hooked_ = c;
        }
        detail::pendingCall() = std::move(f);
        driver.run([c] { WinPostMsg(c, detail::kCallMessage, 0, 0); });
        driver.waitIdle();
    }

    HWND dialog() const { return driver.findWindow(kDialogTitle); }
    HWND errorBox() const { return driver.findWindow("Error!"); }
    std::string field(ULONG id) const { return driver.text(driver.child(dialog(), id)); }
    std::vector<std::string> fields() const {
        std::vector<std::string> v;
        HWND dlg = dialog();
        for (ULONG id : kFieldsInLineOrder) v.push_back(driver.text(driver.child(dlg, id)));
        return v;
    }

    // The calls of one name in the trace so far.
    std::vector<pm::TraceEntry> calls(const std::string& name) const {
        std::vector<pm::TraceEntry> found;
        for (const auto& e : driver.trace())
            if (e.kind == pm::TraceEntry::Kind::Call && e.name == name) found.push_back(e);
        return found;
    }

private:
    HWND hooked_ = 0;
};

}  // namespace eptest
