// The cache files against what may lie at their names: FIFOs, folders,
// links planted by another user, entries whose sums are right and whose
// metrics are not, a font file swapped for another, and environments that
// name no usable cache folder.  Each case that could hang or run away runs
// in a child process under a time and memory bound.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "gfx/cache_file.h"
#include "gfx/font.h"
#include "gfx/font_match.h"
#include "gfx/font_raster.h"
#include "gfx/glyph_cache.h"
#include "host/host.h"
#include "support/bounded.h"

namespace pm::gfx {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("cache-files-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(GfxCacheFiles, WhatLiesAtTheNameIsReadOnlyWhenItIsAFileAndNeverWaitedOn) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::string expected;
    };
    const Case cases[] = {
        {"a file", [](const fs::path& p) { std::ofstream(p) << "cached"; }, "cached"},
        {"a FIFO with no writer", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, ""},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, ""},
        {"nothing", [](const fs::path&) {}, ""},
        {"a file larger than the bound", [](const fs::path& p) { std::ofstream(p) << std::string(200, 'x'); }, ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path p = dir.path / "glyphs";
        c.make(p);
        const bounded::Outcome o = bounded::run(
            [&] { return readCacheFile(p.string(), 100) == c.expected ? 0 : 1; }, std::chrono::seconds(10));
        EXPECT_TRUE(o.finished) << c.what << ": " << o.describe();
        EXPECT_EQ(o.exitCode, 0) << c.what << ": " << o.describe();
    }
}

TEST(GfxCacheFiles, AWriteFollowsNoLinkPlantedAtATemporaryName) {
    TempDir dir;
    const fs::path cache = dir.path / "cache" / "glyphs";
    fs::create_directories(cache.parent_path());
    const fs::path victim = dir.path / "victim";
    std::ofstream(victim) << "precious";
    // Where a predictable temporary name would be: the file's name with the
    // writer's process number, and a few guesses beside it.
    for (const std::string& suffix : {"." + std::to_string(::getpid()), std::string(".tmp"), std::string(".new")})
        fs::create_symlink(victim, cache.string() + suffix);
    ASSERT_TRUE(writeCacheFile(cache.string(), "fresh"));
    EXPECT_EQ(contents(victim), "precious");
    EXPECT_EQ(contents(cache), "fresh");
    // Nothing left behind but the file and the planted links.
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(cache.parent_path())) files += e.is_symlink() ? 0 : 1;
    EXPECT_EQ(files, 1u);
}

TEST(GfxCacheFiles, FoldersAreMadeForTheUserAlone) {
    TempDir dir;
    const fs::path cache = dir.path / "a" / "b" / "glyphs";
    ASSERT_TRUE(writeCacheFile(cache.string(), "x"));
    EXPECT_EQ(fs::status(dir.path / "a").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir.path / "a" / "b").permissions() & fs::perms::all, fs::perms::owner_all);
}

// The cache folder the environment names, in a child so that the test's
// own environment stays as it was.
TEST(GfxCacheFiles, TheCacheFolderFollowsTheXdgRules) {
    TempDir dir;
    const std::string home = dir.path.string();
    struct Case {
        const char* what;
        const char* xdg;  // nullptr: unset
        std::string homeValue;
        std::string expected;  // the folder, before the program's name
    };
    const Case cases[] = {
        {"absolute XDG_CACHE_HOME", "/var/tmp/xdg-cache", home, "/var/tmp/xdg-cache"},
        {"relative XDG_CACHE_HOME is ignored", "relative/cache", home, home + "/.cache"},
        {"empty XDG_CACHE_HOME", "", home, home + "/.cache"},
        {"no XDG_CACHE_HOME", nullptr, home, home + "/.cache"},
        {"a home folder that does not exist", nullptr, home + "/missing", ""},
        {"a relative home", nullptr, "home", ""},
        {"no home at all", nullptr, "", ""},
    };
    for (const Case& c : cases) {
        const bounded::Outcome o = bounded::run(
            [&] {
                if (c.xdg) ::setenv("XDG_CACHE_HOME", c.xdg, 1);
                else ::unsetenv("XDG_CACHE_HOME");
                if (c.homeValue.empty()) ::unsetenv("HOME");
                else ::setenv("HOME", c.homeValue.c_str(), 1);
                const std::string folder = host::Host::current().cacheFolder();
                const bool ok = c.expected.empty() ? folder.empty() : folder.rfind(c.expected + "/", 0) == 0;
                if (!ok) std::fprintf(stderr, "%s: got \"%s\"\n", c.what, folder.c_str());
                // Nothing is made where no folder is named.
                if (c.expected.empty() && writeCacheFile(cacheFilePath("glyphs"), "x")) return 2;
                return ok ? 0 : 1;
            },
            std::chrono::seconds(10));
        EXPECT_EQ(o.exitCode, 0) << c.what << ": " << o.describe();
    }
    EXPECT_FALSE(fs::exists(dir.path / "missing"));
}

TEST(GfxCacheFiles, MetricsThatMakeNoSenseForTheSizeAreRefused) {
    struct Case {
        const char* what;
        FontMetrics m;
        bool plausible;
    };
    const Case cases[] = {
        {"as a 13 px face has them", {12, 3, 15, 6, 13}, true},
        {"no height", {12, 3, 0, 6, 13}, false},
        {"negative height", {12, 3, -15, 6, 13}, false},
        {"no average width", {12, 3, 15, 0, 13}, false},
        {"negative average width", {12, 3, 15, -6, 13}, false},
        {"no ascent", {0, 3, 15, 6, 13}, false},
        {"negative descent", {12, -3, 15, 6, 13}, false},
        {"a height far above the size", {12, 3, 4000, 6, 13}, false},
        {"a width far above the size", {12, 3, 15, 4000, 4000}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(plausibleMetrics(c.m, 13), c.plausible) << c.what;
    // Every real face at the sizes PM asks for passes.
    FreeTypeLibrary freetype;
    for (const char* face : {"Helv", "System Proportional", "Courier", "Tms Rmn"})
        for (int px : {8, 11, 13, 16, 24, 67, 267}) {
            auto font = freetype.load(resolveFontFile(face, false), px, false);
            ASSERT_TRUE(font) << face;
            EXPECT_TRUE(plausibleMetrics(font->metrics(), px)) << face << " at " << px << " px";
        }
}

// A cache whose entries have the right sums and a height of 0 would divide
// by zero in every list box, at every start, had it been believed and
// written back.
TEST(GfxCacheFiles, AnEntryWithImpossibleMetricsIsRenderedAnewAndWrittenBackRight) {
    TempDir dir;
    const fs::path cacheHome = dir.path / "xdg";
    const fs::path glyphs = fs::path(cacheHome.string() + "/pm/glyphs");
    FreeTypeLibrary freetype;
    const FontFile file = resolveFontFile("Helv", false);
    std::vector<std::unique_ptr<Font>> poisoned;
    std::vector<GlyphCache::Face> faces;
    std::vector<std::string> keys;
    for (int px = 6; px <= 40; ++px) keys.push_back(freetype.cacheKey(file, px, false));
    for (size_t i = 0; i < keys.size(); ++i) {
        poisoned.push_back(std::make_unique<Font>("poisoned", static_cast<int>(i) + 6, FontMetrics{0, 0, 0, 0, 0},
                                                  std::vector<Glyph>(Font::kGlyphCount)));
        faces.push_back(GlyphCache::Face{keys[i], poisoned.back().get()});
    }
    ASSERT_TRUE(GlyphCache(glyphs.string()).save(faces));
    const bounded::Outcome o = bounded::run(
        [&] {
            ::setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
            const Font& font = FontCache::instance().get("Helv", 10);
            if (!plausibleMetrics(font.metrics(), font.pixelSize())) return 1;
            FontCache::instance().saveGlyphs();
            auto again = GlyphCache(glyphs.string()).find(freetype.cacheKey(file, font.pixelSize(), false));
            return again && plausibleMetrics(again->metrics, font.pixelSize()) ? 0 : 2;
        },
        std::chrono::seconds(30));
    EXPECT_EQ(o.exitCode, 0) << o.describe();
}

TEST(GfxCacheFiles, AFontFileSwappedForAnotherOfTheSameSizeAndTimeIsStampedAnew) {
    TempDir dir;
    const fs::path a = dir.path / "a.ttf", b = dir.path / "b.ttf";
    std::ofstream(a) << "face one";
    std::ofstream(b) << "face two";
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, a.c_str(), times, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, b.c_str(), times, 0), 0);
    const std::string before = fileStamp(a.string());
    ASSERT_FALSE(before.empty());
    fs::rename(b, a);  // same size, same modification time, other bytes
    EXPECT_NE(fileStamp(a.string()), before);
    EXPECT_EQ(fileStamp((dir.path / "none").string()), "");
}

}  // namespace
}  // namespace pm::gfx
