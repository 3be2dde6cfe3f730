// Where the program looks for its data: a kvlpmdt/ folder in the current
// directory wins; without one the data directory found from the executable
// is used (build/share/telvane/ here, share/telvane/ when installed), and
// the help library is looked for in the same places.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "e2e/episodes_fixture.h"
#include "episodes/episode_file.h"
#include "help/library_lookup.h"
#include "host/host.h"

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

// Install layouts as CMake's bindir and datadir make them: the data folder
// is given to the program as seen from bindir, and the episode files and
// the help library are looked for in that one folder, whatever datadir is.
TEST(DataLookup, EpisodesAndHelpAreLookedForInOneFolderInEveryInstallLayout) {
    enum class Here { Nothing, DataAndHelp, DataOnly };
    struct Case {
        const char* what;
        std::string bindir, datadir;  // under the prefix
        bool buildTree;               // the files in <bindir>/share/telvane, nothing installed
        Here here;                    // what the current directory holds
        bool episodesHere, helpHere;  // else from the data folder
    };
    const Case cases[] = {
        {"default layout", "bin", "share", false, Here::Nothing, false, false},
        {"datadir share/games", "bin", "share/games", false, Here::Nothing, false, false},
        {"bindir games, datadir share/games", "games", "share/games", false, Here::Nothing, false, false},
        {"datadir beside bindir", "bin", "data", false, Here::Nothing, false, false},
        {"program in the prefix itself", ".", "data", false, Here::Nothing, false, false},
        {"deeper bindir", "usr/local/bin", "usr/share", false, Here::Nothing, false, false},
        {"the build tree", ".", "share/games", true, Here::Nothing, false, false},
        {"own data and help here", "bin", "share/games", false, Here::DataAndHelp, true, true},
        {"own data here, the help installed", "bin", "data", false, Here::DataOnly, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir t;
        const fs::path prefix = fs::canonical(t.root());
        const fs::path bindir = c.bindir == "." ? prefix : prefix / c.bindir;
        const fs::path installed = prefix / c.datadir / "telvane";
        const fs::path data = c.buildTree ? bindir / "share/telvane" : installed;
        fs::create_directories(bindir);
        t.write(data / "kvlpmdt/ep201.dat", "installed 201\n");
        t.write(data / "KVL_VO11.HLP", "library");
        fs::create_directories(prefix / "here");
        if (c.here != Here::Nothing) t.write("here/kvlpmdt/ep201.dat", "own 201\n");
        if (c.here == Here::DataAndHelp) t.write("here/KVL_VO11.HLP", "own library");

        const std::string fromBinary = installed.lexically_relative(bindir).string();
        const APPIDENTITY identity = {"telvane", "TELVANE_", fromBinary.c_str(), "../lib/telvane/backends"};
        const pm::host::Host host(bindir.string(), identity);
        InDirectory in(prefix / "here");
        const fs::path episodes = fs::absolute(host.dataFile("kvlpmdt/ep201.dat"));
        const std::optional<std::string> help = pm::help::locateLibrary("KVL_VO11.HLP", host);

        EXPECT_EQ(episodes.parent_path().parent_path(), c.episodesHere ? prefix / "here" : data);
        EXPECT_TRUE(fs::is_regular_file(episodes));
        ASSERT_TRUE(help.has_value()) << "the help library is not found";
        EXPECT_EQ(fs::path(*help).parent_path(), c.helpHere ? prefix / "here" : data);
    }
}

// The data folder when the files are nowhere, and the path that does not fit.
TEST(DataLookup, TheDataFolderNamedWhenMissingAndPathsThatDoNotFit) {
    const APPIDENTITY identity = {"telvane", "TELVANE_", "../share/telvane", "../lib/telvane/backends"};
    TempDir t;
    const std::string r = fs::canonical(t.root()).string();
    fs::create_directories(t.root() / "bare/bin");
    // Named in messages all the same.
    EXPECT_EQ(pm::host::Host(r + "/bare/bin", identity).dataFolder(), r + "/bare/bin/../share/telvane");
    EXPECT_EQ(pm::host::Host("/", identity).dataFolder(), "/../share/telvane");
    // No executable folder: the name as it is.
    EXPECT_EQ(pm::host::Host("", identity).dataFile("kvlpmdt/ep201.dat"), "kvlpmdt/ep201.dat");

    InDirectory in(t.root());
    const std::string name = "kvlpmdt/ep201.dat";
    const std::string whole = (fs::canonical(executableFolder() / "../share/telvane") / name).string();
    char path[DATA_PATH_MAX];
    EXPECT_TRUE(WinQueryDataFile(name.c_str(), path, sizeof path));
    EXPECT_EQ(std::string(path), whole);
    EXPECT_FALSE(WinQueryDataFile(name.c_str(), path, ULONG(whole.size())));
    EXPECT_EQ(std::string(path), name);
    EXPECT_FALSE(WinQueryDataFile(name.c_str(), path, 8));
    EXPECT_EQ(std::string(path), "kvlpmdt");
}

}  // namespace
