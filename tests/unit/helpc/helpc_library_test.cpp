// The help library reader against hostile files: each damaged library has
// a correct size and checksum, so only the reader's own checks stand
// between it and the program.  Every case runs in a child process under a
// time and memory bound; a damaged file must end in a refusal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "help/library.h"
#include "help/library_format.h"
#include "support/bounded.h"

namespace {

using pm::help::Block;
using pm::help::Library;
using pm::help::Panel;
using pm::help::TextRun;
namespace format = pm::help::format;

// Little-endian writers, low byte first, matching the layout the reader expects.
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Overwrites four bytes in place; at + 3 must lie inside the vector.
void set32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Size and checksum made right for whatever the bytes hold.
std::vector<uint8_t> sealed(std::vector<uint8_t> bytes) {
    // The fields are rewritten last so that they describe the final bytes.
    set32(bytes, 12, static_cast<uint32_t>(bytes.size()));
    set32(bytes, 16, format::checksum(std::span<const uint8_t>(bytes).subspan(format::kChecksumStart)));
    return bytes;
}

// `panels` directory entries that all point at one body of `paragraphs`
// empty paragraphs.
std::vector<uint8_t> sharedBody(uint16_t panels, uint16_t paragraphs) {
    // A hand-built header, then the title 'T', then `panels` entries. Each entry has res i + 1,
    // level 1 and the same offset and length, pointing at the body placed right after the
    // directory.
    std::vector<uint8_t> out(format::kMagic, format::kMagic + 4);
    put16(out, format::kVersion);
    put16(out, panels);
    put16(out, 0);
    put16(out, 1);
    put32(out, 0);
    put32(out, 0);
    out.push_back('T');
    const uint32_t body = static_cast<uint32_t>(out.size() + size_t{panels} * format::kDirectoryEntrySize);
    // A body is 2 bytes for the empty heading, a 2-byte count, and 2 bytes per paragraph. 16
    // paragraphs give 4 + 32 = 36 bytes, and 32767 give 65538.
    const uint32_t length = 4 + 2u * paragraphs;
    for (uint32_t i = 0; i < panels; ++i) {
        put16(out, static_cast<uint16_t>(i + 1));
        out.push_back(1);
        out.push_back(0);
        put32(out, body);
        put32(out, length);
    }
    put16(out, 0);  // no heading
    put16(out, paragraphs);
    for (uint16_t i = 0; i < paragraphs; ++i) {
        out.push_back(format::kParagraph);
        out.push_back(0);
    }
    return sealed(out);
}

// A single panel with one list item, so the depth alone decides acceptance.
Library oneList(uint8_t depth) {
    Library lib;
    lib.title = "Hostile";
    Panel p;
    p.res = 1;
    p.heading = "List";
    Block b;
    b.kind = Block::Kind::ListItem;
    b.depth = depth;
    b.runs.push_back(TextRun{"item", 0, 0});
    p.blocks.push_back(b);
    lib.panels.push_back(p);
    return lib;
}

// Two directory entries for one body.
std::vector<uint8_t> twoPanelsOneBody() {
    Library lib = oneList(1);
    Panel second = lib.panels[0];
    second.res = 2;
    lib.panels.push_back(second);
    std::vector<uint8_t> bytes = pm::help::encodeLibrary(lib);
    const size_t dir = format::kHeaderSize + lib.title.size();
    // Copies the first entry's offset and length (8 bytes from +4) over the second's, leaving the
    // second body unreferenced.
    std::copy_n(&bytes[dir + 4], 8, &bytes[dir + format::kDirectoryEntrySize + 4]);
    return sealed(bytes);
}

// The only panel's body read from the bytes of an index term, which are
// made to look like an empty body.
std::vector<uint8_t> bodyInTheIndex() {
    Library lib = oneList(1);
    lib.index.push_back({std::string("\0\0\0\0", 4), 1});
    std::vector<uint8_t> bytes = pm::help::encodeLibrary(lib);
    const size_t dir = format::kHeaderSize + lib.title.size();
    // The term's bytes start 4 bytes after the single directory entry; the offset is pointed there
    // with length 4.
    const size_t term = dir + format::kDirectoryEntrySize + 4;
    set32(bytes, dir + 4, static_cast<uint32_t>(term));
    set32(bytes, dir + 8, 4);
    return sealed(bytes);
}

// accepted says whether decodeLibrary must succeed (child exits 0) or refuse (exits 1).
struct Hostile {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
    bool accepted;
};

// Lets gtest print the case by its name instead of its bytes.
void PrintTo(const Hostile& c, std::ostream* os) { *os << c.name; }

class HostileLibrary : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileLibrary, IsRefusedWithinBounds) {
    const Hostile& c = GetParam();
    const std::vector<uint8_t> bytes = c.bytes();
    std::string envelope;
    ASSERT_TRUE(pm::help::checkLibrary(bytes, envelope))
        << "the fixture's envelope must be valid, so that the reader's inner checks are what is tested";
    // Runs in a child under a 30-second bound. An accepted library is also searched and every
    // panel flattened, so use beyond the decode is bounded too.
    const bounded::Outcome o = bounded::run(
        [&] {
            std::string error;
            auto lib = pm::help::decodeLibrary(bytes, error);
            if (lib) {
                (void)lib->search("item");
                for (const Panel& p : lib->panels) (void)p.plainText();
            }
            return lib ? 0 : 1;
        },
        std::chrono::seconds(30));
    EXPECT_TRUE(o.finished) << o.describe();
    EXPECT_EQ(o.exitCode, c.accepted ? 0 : 1) << o.describe();
    // peakKb is in kilobytes: growth must stay under 200 × 1024 kB, i.e. 200 MiB.
    EXPECT_LT(o.peakKb - o.startKb, 200 * 1024) << o.describe();
}

// 1000 entries × 32767 paragraphs would be 32,767,000 blocks if every entry decoded its own copy,
// while the same body for one panel is accepted. List depth is allowed up to and including
// kMaxListDepth, but not 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileLibrary,
    ::testing::Values(
        Hostile{"OneBodyForAThousandPanels", [] { return sharedBody(1000, 32767); }, false},
        Hostile{"OneBodyForEveryPanel", [] { return sharedBody(65535, 16); }, false},
        Hostile{"OneBodyForOnePanel", [] { return sharedBody(1, 32767); }, true},
        Hostile{"TwoPanelsOneBody", twoPanelsOneBody, false},
        Hostile{"BodyInTheIndex", bodyInTheIndex, false},
        Hostile{"ListItemAtDepthZero", [] { return pm::help::encodeLibrary(oneList(0)); }, false},
        Hostile{"ListItemAtTheDeepestDepth",
                [] { return pm::help::encodeLibrary(oneList(static_cast<uint8_t>(format::kMaxListDepth))); }, true},
        Hostile{"ListItemBeyondTheDeepestDepth",
                [] { return pm::help::encodeLibrary(oneList(static_cast<uint8_t>(format::kMaxListDepth + 1))); },
                false}),
    [](const auto& info) { return std::string(info.param.name); });

// What lies at the library's name may be anything but a library file.
struct OddFile {
    const char* name;
    std::function<std::string(const std::filesystem::path& dir)> make;  // the path to open
};

void PrintTo(const OddFile& c, std::ostream* os) { *os << c.name; }

class OddLibraryFile : public ::testing::TestWithParam<OddFile> {};

TEST_P(OddLibraryFile, IsRefusedAtOnce) {
    // The pid and case name keep directories apart between runs and cases.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("help-odd-" + std::to_string(getpid()) + GetParam().name);
    std::filesystem::create_directories(dir);
    const std::string path = GetParam().make(dir);
    // Both the quick check and the full load must refuse each file within 20 s and 100 MiB of
    // growth.
    for (bool load : {false, true}) {
        const bounded::Outcome o = bounded::run(
            [&] {
                std::string error;
                const bool ok = load ? pm::help::loadLibraryFile(path, error).has_value()
                                     : pm::help::checkLibraryFile(path, error);
                return ok ? 0 : 1;
            },
            std::chrono::seconds(20));
        EXPECT_TRUE(o.finished) << (load ? "load: " : "check: ") << o.describe();
        EXPECT_EQ(o.exitCode, 1) << (load ? "load: " : "check: ") << o.describe();
        EXPECT_LT(o.peakKb - o.startKb, 100 * 1024) << (load ? "load: " : "check: ") << o.describe();
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OddLibraryFile,
    ::testing::Values(OddFile{"DevZero", [](const auto&) { return std::string("/dev/zero"); }},
                      OddFile{"Fifo",
                              [](const std::filesystem::path& dir) {
                                  // No writer ever opens this FIFO, so a blocking open for reading
                                  // would never return; the time bound turns that into a failure.
                                  const std::string p = dir / "KVL.HLP";
                                  mkfifo(p.c_str(), 0600);
                                  return p;
                              }},
                      OddFile{"Directory",
                              [](const std::filesystem::path& dir) {
                                  std::filesystem::create_directory(dir / "KVL.HLP");
                                  return (dir / "KVL.HLP").string();
                              }},
                      OddFile{"TwoGigabytes",
                              [](const std::filesystem::path& dir) {
                                  // Sparse: no disk is used, but every byte reads as zero.
                                  const std::string p = dir / "KVL.HLP";
                                  // off_t{2} << 30 is 2,147,483,648 bytes. The `!` before the void
                                  // cast silences warnings about the ignored result.
                                  const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                                  if (fd >= 0) {
                                      (void)!ftruncate(fd, off_t{2} << 30);
                                      close(fd);
                                  }
                                  return p;
                              }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
