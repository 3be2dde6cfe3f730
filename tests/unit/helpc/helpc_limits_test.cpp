// The help compiler refuses, with file and line, every source whose library
// would not hold it, and imbeds only files that can be read to an end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>

#include <sys/resource.h>
#include <sys/stat.h>

#include "e2e/watchdog.h"
#include "help/library.h"
#include "help/library_format.h"
#include "helpc.h"

namespace fs = std::filesystem;
using pm::help::Library;

namespace {

// 0xFFFF is the largest value a 16-bit count or length can hold. Each limit below compiles once at
// this value and once at 65536, the number the expected errors name.
constexpr size_t kMax16 = 0xFFFF;
// Each e2e::Watchdog below gets this time and the name of its case.
constexpr auto kDeadline = std::chrono::seconds(60);
// getrusage reports ru_maxrss in kilobytes here, so 1 << 20 is 1,048,576 KB.
constexpr long kMaxRssKb = 1L << 20;  // 1 GiB: the caps keep every case far below it

// Appends n copies into one buffer reserved up front. For example, repeat(":i1.x\n", 3) is 18
// characters on three lines.
std::string repeat(const std::string& s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

// Compiles text as the file main.ipf. The reader answers only for that exact path and returns
// nullopt for any other, so an imbed in text finds no file.
telvane::helpc::Result compileString(const std::string& text) {
    return telvane::helpc::compile("main.ipf", [&](const fs::path& p) -> std::optional<std::string> {
        if (p == "main.ipf") return text;
        return std::nullopt;
    });
}

// ru_maxrss is the process's high-water mark and never drops, so each check also covers every
// earlier case.
long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The library comes back from its binary form whole: no count wrapped, no
// text was cut.
void expectSameAfterRoundTrip(const Library& lib, const std::string& what) {
    std::string error;
    // decodeLibrary fills error when it returns nothing, and the assertion message shows it.
    auto back = pm::help::decodeLibrary(pm::help::encodeLibrary(lib), error);
    // A fatal assertion in this void helper returns only from the helper, and the calling test
    // goes on.
    ASSERT_TRUE(back) << what << ": " << error;
    EXPECT_EQ(back->title, lib.title) << what;
    // Sizes are asserted before the loops so that indexing never runs past the end of the shorter
    // vector.
    ASSERT_EQ(back->index.size(), lib.index.size()) << what;
    for (size_t i = 0; i < lib.index.size(); ++i) EXPECT_EQ(back->index[i].term, lib.index[i].term) << what;
    ASSERT_EQ(back->panels.size(), lib.panels.size()) << what;
    for (size_t i = 0; i < lib.panels.size(); ++i) {
        const auto& a = lib.panels[i];
        const auto& b = back->panels[i];
        EXPECT_EQ(b.heading, a.heading) << what;
        ASSERT_EQ(b.blocks.size(), a.blocks.size()) << what;
        for (size_t k = 0; k < a.blocks.size(); ++k) {
            EXPECT_EQ(b.blocks[k].depth, a.blocks[k].depth) << what;
            // Runs are compared by text only, which is where a cut string would show.
            ASSERT_EQ(b.blocks[k].runs.size(), a.blocks[k].runs.size()) << what;
            for (size_t j = 0; j < a.blocks[k].runs.size(); ++j)
                EXPECT_EQ(b.blocks[k].runs[j].text, a.blocks[k].runs[j].text) << what;
        }
    }
}

// A directory of its own for the files a case imbeds, removed afterwards.
class TempDir {
public:
    // mkdtemp rewrites the trailing XXXXXX inside the string's own buffer. On failure the
    // constructor throws, so no TempDir ever holds an unmade path.
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "helpc_limits_XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    // The error_code overload keeps remove_all from throwing out of a destructor, and a failed
    // removal is ignored.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // Copying is deleted so that two objects never remove the same directory.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

    void write(const std::string& name, const std::string& text) const {
        // Binary mode writes text byte for byte. An existing file of that name is replaced.
        std::ofstream(path_ / name, std::ios::binary) << text;
    }
    // A comment line followed by NULs up to the size, without writing them.
    void writeLarge(const std::string& name, size_t size) const {
        write(name, ".*");
        // The size is the total, so the two comment bytes count toward it. For example,
        // kMaxFileBytes gives a file of exactly that many bytes.
        fs::resize_file(path_ / name, size);
    }

private:
    fs::path path_;
};

}  // namespace

// Each Limit builds a source needing n of one thing. At max it must compile and survive the binary
// round trip; at max + 1 it must give exactly one error with the expected text.
TEST(HelpCompilerLimits, EachCountAndLengthTheLibraryHoldsIsAcceptedAtItsMaximumAndRefusedPastIt) {
    const std::string head = ":userdoc.\n:h1 res=1.Top\n";
    struct Limit {
        const char* what;
        size_t max;
        std::function<std::string(size_t)> source;  // a source that needs n of it
        std::string pastMax;                        // the first error for max + 1
    };
    const std::vector<Limit> limits{
        {"title length", kMax16, [&](size_t n) { return ":userdoc.\n:title." + std::string(n, 't') + "\n:h1 res=1.Top\n"; },
         "main.ipf:2: error: the title is 65536 characters long; a library holds 65535 at most"},
        {"heading length", kMax16, [&](size_t n) { return ":userdoc.\n:h1 res=1." + std::string(n, 'h') + "\n"; },
         "main.ipf:2: error: the heading is 65536 characters long; a library holds 65535 at most"},
        {"index term length", kMax16, [&](size_t n) { return head + ":i1." + std::string(n, 'i') + "\n"; },
         "main.ipf:3: error: the index term is 65536 characters long; a library holds 65535 at most"},
        {"one word", kMax16, [&](size_t n) { return head + ":p." + std::string(n, 'w') + "\n"; },
         "main.ipf:3: error: a run of text is longer than 65535 characters; a change of highlight or link starts a new one"},
        {"a run over many lines", kMax16,
         [&](size_t n) {  // lines of seven letters, each line end a blank, then the rest
             const size_t lines = (n - 1) / 8;
             return head + ":p." + repeat("abcdefg\n", lines) + std::string(n - 8 * lines, 'z') + "\n";
         },
         "main.ipf:8194: error: a run of text is longer than 65535 characters; a change of highlight or link starts a new one"},
        {"index entries", kMax16, [&](size_t n) { return head + repeat(":i1.x\n", n); },
         "main.ipf:65538: error: more than 65535 index entries"},
        // Each ":p.x" line is a paragraph and its run; an odd count ends on a highlighted run.
        {"elements of a panel", kMax16,
         [&](size_t n) { return head + repeat(":p.x\n", n / 2 - 1) + ":p.x" + (n % 2 ? ":hp1.y:ehp1." : "") + "\n"; },
         "main.ipf:32770: error: panel 1 has more than 65535 paragraphs, list items and text runs"},
        {"list depth", pm::help::format::kMaxListDepth, [&](size_t n) { return head + repeat(":ul.\n", n) + ":li.deep\n" + repeat(":eul.\n", n); },
         "main.ipf:" + std::to_string(pm::help::format::kMaxListDepth + 3) + ": error: lists nested more than " +
             std::to_string(pm::help::format::kMaxListDepth) + " deep"},
    };
    // A fresh watchdog guards each limit separately and names it.
    for (const Limit& l : limits) {
        e2e::Watchdog watchdog(kDeadline, std::string("limit case ") + l.what);
        const auto atMax = compileString(l.source(l.max));
        // errors[0] is read only when the compile failed.
        EXPECT_TRUE(atMax.ok()) << l.what << ": " << (atMax.ok() ? "" : atMax.errors[0]);
        // The round trip is checked only for a library that actually compiled.
        if (atMax.ok()) expectSameAfterRoundTrip(atMax.library, l.what);

        const auto past = compileString(l.source(l.max + 1));
        // If a past-max source wrongly compiles, the assertion ends the test before errors is
        // indexed.
        ASSERT_FALSE(past.ok()) << l.what;
        EXPECT_EQ(past.errors[0], l.pastMax) << l.what;
        // Exactly one error: the overflow must not cascade into further errors for the same
        // source.
        EXPECT_EQ(past.errors.size(), 1u) << l.what << ": " << past.errors.back();
    }
}

// Each case writes files into a fresh directory and compiles from real paths. It then expects
// success, or a first error with every '@' replaced by that directory.
TEST(HelpCompilerLimits, ImbeddingRefusesCyclesNonRegularFilesTooDeepAndTooLarge) {
    using telvane::helpc::kMaxFileBytes;
    using telvane::helpc::kMaxImbedDepth;
    using telvane::helpc::kMaxSourceBytes;
    const std::string head = ":userdoc.\n:h1 res=1.Top\n";
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> make;  // writes main.ipf and what it imbeds
        std::string firstError;                    // "@" stands for the directory; empty: compiles
        // Only the /dev/zero source case overrides this, with an absolute path that has no '@'.
        std::string source = "@/main.ipf";
    };
    // chain(files) makes main.ipf, then l1 to l<files>, each imbedding the next, with text only in
    // the last. The expected error names l7.ipf and 8 levels, so it holds only while
    // kMaxImbedDepth is 8.
    auto chain = [&](int files, const TempDir& d) {  // main.ipf imbeds l1.ipf, which imbeds l2.ipf, ...
        d.write("main.ipf", head + ".im l1.ipf\n");
        for (int i = 1; i < files; ++i) d.write("l" + std::to_string(i) + ".ipf", ".im l" + std::to_string(i + 1) + ".ipf\n");
        d.write("l" + std::to_string(files) + ".ipf", "the end\n");
    };
    const std::vector<Case> cases{
        {"a file that imbeds itself", [&](const TempDir& d) { d.write("main.ipf", head + "text\n.im main.ipf\n"); },
         "@/main.ipf:4: error: imbedded file @/main.ipf is already being read: imbedding it would never end"},
        {"A imbeds B imbeds A",
         [&](const TempDir& d) {
             d.write("main.ipf", head + ".im b.ipf\n");
             // "./main.ipf" is another spelling of the same file, and the message shows the joined
             // path "@/./main.ipf". The cycle is found even though the text differs.
             d.write("b.ipf", "words\n.im ./main.ipf\n");
         },
         "@/b.ipf:2: error: imbedded file @/./main.ipf is already being read: imbedding it would never end"},
        {"the same file twice in a row is no cycle",
         [&](const TempDir& d) {
             // The first imbed of part.ipf ends before the second begins, so only files still
             // being read count as a cycle.
             d.write("main.ipf", head + ".im part.ipf\n.im part.ipf\n");
             d.write("part.ipf", "words\n");
         },
         ""},
        {"/dev/zero", [&](const TempDir& d) { d.write("main.ipf", head + ".im /dev/zero\n"); },
         "@/main.ipf:3: error: imbedded file /dev/zero is not a regular file"},
        {"/dev/zero as the source itself", [&](const TempDir&) {}, "/dev/zero: error: the file is not a regular file",
         "/dev/zero"},
        {"a FIFO no one writes to",
         [&](const TempDir& d) {
             d.write("main.ipf", head + ".im pipe.ipf\n");
             // A FIFO with no writer can block whoever opens it. The watchdog bounds such a hang.
             // This ASSERT leaves only the lambda.
             ASSERT_EQ(mkfifo((d.path() / "pipe.ipf").c_str(), 0600), 0);
         },
         "@/main.ipf:3: error: imbedded file @/pipe.ipf is not a regular file"},
        {"a directory",
         [&](const TempDir& d) {
             d.write("main.ipf", head + ".im part\n");
             // A directory also fails the regular-file check.
             fs::create_directory(d.path() / "part");
         },
         "@/main.ipf:3: error: imbedded file @/part is not a regular file"},
        {"imbeds nested to the limit", [&](const TempDir& d) { chain(kMaxImbedDepth - 1, d); }, ""},
        {"imbeds nested one past the limit", [&](const TempDir& d) { chain(kMaxImbedDepth, d); },
         "@/l7.ipf:1: error: imbedding nested too deeply (8 levels at most)"},
        {"a file of the largest size",
         [&](const TempDir& d) {
             d.write("main.ipf", head + ".im big.ipf\n");
             // Exactly kMaxFileBytes is accepted.
             d.writeLarge("big.ipf", kMaxFileBytes);
         },
         ""},
        {"a file one byte larger",
         [&](const TempDir& d) {
             d.write("main.ipf", head + ".im big.ipf\n");
             d.writeLarge("big.ipf", kMaxFileBytes + 1);
         },
         "@/main.ipf:3: error: imbedded file @/big.ipf is larger than 16 MiB"},
        // Imbeds that fan out read a file many times over without any cycle.
        {"imbeds that add up past the source cap",
         [&](const TempDir& d) {
             d.write("main.ipf", head + repeat(".im quarter.ipf\n", 8));
             d.writeLarge("quarter.ipf", kMaxSourceBytes / 4);
         },
         "@/main.ipf:6: error: imbedded file @/quarter.ipf takes the source past 64 MiB with its imbedded files"},
    };
    auto withDir = [](std::string s, const fs::path& dir) {
        // Replaces each '@' with the directory path.
        for (size_t at; (at = s.find('@')) != std::string::npos;) s.replace(at, 1, dir.string());
        return s;
    };
    for (const Case& c : cases) {
        e2e::Watchdog watchdog(kDeadline, std::string("imbed case ") + c.what);
        TempDir dir;
        c.make(dir);
        // The one-argument compile reads real files from disk.
        const auto r = telvane::helpc::compile(withDir(c.source, dir.path()));
        if (c.firstError.empty()) {
            EXPECT_TRUE(r.ok()) << c.what << ": " << (r.ok() ? "" : r.errors[0]);
        } else {
            ASSERT_FALSE(r.ok()) << c.what;
            EXPECT_EQ(r.errors[0], withDir(c.firstError, dir.path())) << c.what;
        }
        // Checked after every case: large or endless files must not be read into memory.
        EXPECT_LT(peakRssKb(), kMaxRssKb) << c.what;
    }
}

TEST(HelpCompilerLimits, ALibraryLargerThanAReaderTakesIsAnError) {
    // A single watchdog bounds this whole test.
    e2e::Watchdog watchdog(kDeadline, "a library past the reader's size");
    // Panels of 60,000 letters each, one run apiece: past the size a reader
    // takes, though no count or length of the format is exceeded.
    const size_t panels = pm::help::format::kMaxFileSize / 60000 + 1;
    std::string source = ":userdoc.\n";
    for (size_t i = 1; i <= panels; ++i)
        source += ":h1 res=" + std::to_string(i) + ".P\n:p." + std::string(60000, 'w') + "\n";
    const auto r = compileString(source);
    ASSERT_FALSE(r.ok());
    // The error has no file or line because it concerns the whole library.
    EXPECT_EQ(r.errors[0], "error: the library would be larger than 16 MiB, more than a reader takes");
}
