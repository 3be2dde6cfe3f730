// Where the program looks for its data: a kvlpmdt/ folder in the current
// directory wins; without one the data directory found from the executable
// is used (build/share/telvane/ here, share/telvane/ when installed).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/data_files.h"
#include "e2e/episodes_fixture.h"

namespace fs = std::filesystem;
using eptest::EpisodeProgram;
using eptest::InDirectory;

namespace {

constexpr USHORT kCommand201 = 1027;

// A fresh temporary directory, removed again.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "telvane_lookup_XXXXXX").string();
        root_ = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& root() const { return root_; }
    void write(const fs::path& relative, const std::string& text) const {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }

private:
    fs::path root_;
};

std::string firstLine(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line + "\n";
}

fs::path executableFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

TEST(DataLookup, TheCurrentDirectorysFolderWinsElseTheDataDirectoryBesideTheExecutable) {
    const std::string shipped201 = firstLine(eptest::sourceDir() / "kvlpmdt" / "ep201.dat");
    const std::string shipped202 = firstLine(eptest::sourceDir() / "kvlpmdt" / "ep202.dat");
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> prepare;
        std::string shows201;  // what field 105 shows for episode 201
        std::string shows202;  // and for the next episode
    };
    const Case cases[] = {
        {"no kvlpmdt here: the shipped data", [](const TempDir&) {}, shipped201, shipped202},
        {"a kvlpmdt folder of one's own",
         [](const TempDir& d) {
             d.write("kvlpmdt/ep201.dat", "own 201\n");
             d.write("kvlpmdt/ep202.dat", "own 202\n");
         },
         "own 201\n", "own 202\n"},
        {"a plain file named kvlpmdt is no data folder",
         [](const TempDir& d) { d.write("kvlpmdt", "not a folder\n"); }, shipped201, shipped202},
        {"a help library here leaves the episodes alone",
         [](const TempDir& d) { d.write("KVL_VO11.HLP", "x"); }, shipped201, shipped202},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir here;
        c.prepare(here);
        InDirectory in(here.root());
        EpisodeProgram p;
        p.command(kCommand201);
        ASSERT_EQ(p.errorBox(), 0u);
        ASSERT_NE(p.dialog(), 0u);
        EXPECT_EQ(p.field(ID_FIELD_NUMBER), c.shows201);
        p.driver.key(VK_ENTER);
        // The next episode comes from the same place.
        p.driver.chr('r', KC_CTRL);
        ASSERT_NE(p.dialog(), 0u);
        EXPECT_EQ(p.field(ID_FIELD_NUMBER), c.shows202);
        p.driver.key(VK_ENTER);
    }
}

// A file missing from the data directory is reported with the path that
// was tried, the executable's folder and all.
TEST(DataLookup, TheErrorBoxNamesThePathReallyTried) {
    TempDir here;
    InDirectory in(here.root());
    EpisodeProgram p;
    p.callInside([](HWND client) { OpenEpisodeDialog(client, 999); });
    HWND box = p.errorBox();
    ASSERT_NE(box, 0u);
    const std::string tried = (fs::canonical(executableFolder() / "../share/telvane") / "kvlpmdt/ep999.dat").string();
    EXPECT_EQ(p.driver.text(p.driver.child(box, pm::kMessageBoxTextId)),
              "File Read Error! Couldn't read file \\" + tried);
    EXPECT_TRUE(fs::is_directory(executableFolder() / "../share/telvane/kvlpmdt"))
        << "the build tree keeps the data directory where an installed tree has it";
    p.driver.key(VK_ENTER);
    p.driver.key(VK_ENTER);
}

TEST(DataLookup, DataDirectoryOfAnExecutable) {
    TempDir t;
    fs::create_directories(t.root() / "installed/bin");
    fs::create_directories(t.root() / "installed/share/telvane");
    fs::create_directories(t.root() / "build/share/telvane");
    fs::create_directories(t.root() / "both/bin/share/telvane");
    fs::create_directories(t.root() / "both/share/telvane");
    fs::create_directories(t.root() / "bare/bin");
    const std::string r = fs::canonical(t.root()).string();
    struct Case {
        std::string executable;
        std::optional<std::string> directory;  // nullopt: does not fit
        ULONG size = DATA_PATH_MAX;
    };
    const Case cases[] = {
        {r + "/installed/bin/telvane", r + "/installed/share/telvane"},
        {r + "/build/telvane", r + "/build/share/telvane"},
        {r + "/both/bin/telvane", r + "/both/share/telvane"},
        {r + "/bare/bin/telvane", r + "/bare/bin/../share/telvane"},  // named in messages all the same
        {"/telvane", "/../share/telvane"},
        {r + "/installed/bin/telvane", std::nullopt, ULONG(r.size() + 10)},
        {std::string(DATA_PATH_MAX, 'x') + "/telvane", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable.substr(0, 200));
        char directory[DATA_PATH_MAX];
        const BOOL fits = DataDirectoryOf(c.executable.c_str(), directory, c.size);
        ASSERT_EQ(fits != FALSE, c.directory.has_value());
        if (c.directory) {
            EXPECT_EQ(std::string(directory), *c.directory);
        }
    }
}

}  // namespace
