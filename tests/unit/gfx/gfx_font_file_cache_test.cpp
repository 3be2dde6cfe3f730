// The on-disk cache of resolved font files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "gfx/font_file_cache.h"

namespace pm::gfx {
namespace {

namespace fs = std::filesystem;

// The folder name joins gtest's random seed with the test's name, and the folder is removed both
// before and after the test, so each test starts with no cache file.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("telvane-font-cache-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::trunc);
    out << text;
}

TEST(GfxFontFileCache, AnswersAgainInTheNextRun) {
    TempDir dir;
    const fs::path font = dir.path / "Face.ttf";
    writeFile(font, "not really a font");
    // The cache file sits in a folder that does not exist yet, so the hit in next depends on store
    // having created it.
    const std::string cachePath = (dir.path / "sub" / "font-files").string();
    {
        FontFileCache cache(cachePath);
        EXPECT_FALSE(cache.find("Helv", false));
        cache.store("Helv", false, FontFile{font.string(), 2, "Liberation Sans", false});
    }
    // The first cache has gone out of scope, so this hit can only come from the file; asking for
    // "HELV" finds the "Helv" entry.
    FontFileCache next(cachePath);  // a later start
    auto hit = next.find("HELV", false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->path, font.string());
    EXPECT_EQ(hit->index, 2);
    EXPECT_EQ(hit->family, "Liberation Sans");
    EXPECT_FALSE(hit->bold);
    EXPECT_FALSE(next.find("Helv", true));  // bold is another request
}

TEST(GfxFontFileCache, AChangedOrMissingFontFileIsAskedForAgain) {
    TempDir dir;
    const fs::path font = dir.path / "Face.ttf";
    writeFile(font, "one");
    const std::string cachePath = (dir.path / "font-files").string();
    FontFileCache(cachePath).store("Courier", true, FontFile{font.string(), 0, "Liberation Mono", true});
    ASSERT_TRUE(FontFileCache(cachePath).find("Courier", true));

    // Rewriting the font with contents of another length changes the file, so the stored entry no
    // longer answers.
    writeFile(font, "a different length");
    EXPECT_FALSE(FontFileCache(cachePath).find("Courier", true));

    FontFileCache(cachePath).store("Courier", true, FontFile{font.string(), 0, "Liberation Mono", true});
    ASSERT_TRUE(FontFileCache(cachePath).find("Courier", true));
    fs::remove(font);
    // Once the font file itself is gone, the entry also misses.
    EXPECT_FALSE(FontFileCache(cachePath).find("Courier", true));
}

TEST(GfxFontFileCache, AnUnreadableOrForeignFileIsIgnored) {
    TempDir dir;
    const fs::path cachePath = dir.path / "font-files";
    // The file starts with a line that is not the cache's own format, so even the later line that
    // names helv gives no hit.
    writeFile(cachePath, "something else\nhelv|r\t/x\t0\tX\t0\t1:2\n");
    EXPECT_FALSE(FontFileCache(cachePath.string()).find("Helv", false));
    // With an empty path, the entry is kept nowhere, not even in this object: find on the same
    // cache still misses.
    FontFileCache none("");
    none.store("Helv", false, FontFile{"/nonexistent", 0, "X", false});
    EXPECT_FALSE(none.find("Helv", false));
}

TEST(GfxFontFileCache, EverNewFaceNamesDoNotGrowTheFileWithoutBound) {
    TempDir dir;
    const fs::path font = dir.path / "Face.ttf";
    writeFile(font, "not really a font");
    const fs::path cachePath = dir.path / "font-files";
    {
        FontFileCache cache(cachePath.string());
        cache.store("Helv", false, FontFile{font.string(), 0, "Liberation Sans", false});
        // After 5000 new names following "Helv", the file must stay under 16 KiB and must still
        // find the first name stored.
        for (int i = 0; i < 5000; ++i)
            cache.store("Face" + std::to_string(i), false, FontFile{font.string(), 0, "Liberation Sans", false});
    }
    EXPECT_LT(fs::file_size(cachePath), 16u * 1024u) << "the cache file grew with every name asked for";
    EXPECT_TRUE(FontFileCache(cachePath.string()).find("Helv", false)) << "the first faces stay cached";
}

}  // namespace
}  // namespace pm::gfx
