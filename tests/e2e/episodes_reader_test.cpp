// The episode data file reader, through the real program: a data file in a
// temporary kvlpmdt/ is opened from the Episodes menu command and the value
// fields of the dialog are read back.
#include <cstdio>
#include <cstring>
#include <optional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <utility>

#include "e2e/episodes_fixture.h"
#include "e2e/watchdog.h"
#include "episodes/episode_file.h"

using eptest::DataDir;
using eptest::EpisodeProgram;
using eptest::InDirectory;
using eptest::kFieldsInLineOrder;
using eptest::templateText;

namespace {

// The menu command for episode 201. The navigation table pairs 1027 with 201, and every reader
// case writes ep201.dat.
constexpr USHORT kCommand201 = 1027;

// What stands where an episode file is looked for.
enum class Stand { Nothing, Directory, Fifo, Socket, Stdin, Zero, Urandom };

// A listening Unix socket bound at a path; closed again with the object.
class SocketFile {
public:
    // A default object holds no socket (fd_ stays -1), so its destructor closes nothing. The
    // function below returns one for every Stand except Socket.
    SocketFile() = default;
    // The address is zeroed first, so copying at most sizeof sun_path - 1 bytes always leaves a
    // terminating zero, even when a long path is cut short. bind and listen are checked with
    // EXPECT: a failure is reported, but the object is still built.
    explicit SocketFile(const std::filesystem::path& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        EXPECT_EQ(bind(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0) << path;
        EXPECT_EQ(listen(fd_, 1), 0);
    }
    // Moving hands the descriptor over and leaves -1 behind, so only one object ever closes it.
    // This lets the function below return the socket by value while assignment stays deleted.
    SocketFile(SocketFile&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    SocketFile& operator=(SocketFile&&) = delete;
    ~SocketFile() {
        if (fd_ >= 0) close(fd_);
    }

private:
    int fd_ = -1;
};

// Puts something other than a regular file at the episode's path, or nothing for Nothing. The
// returned object must be kept alive so that a socket stays bound and listening while the program
// opens the path. The symlinks lead to device files: stdin, an endless run of zero bytes, or
// random bytes.
SocketFile placeStandIn(const std::filesystem::path& file, Stand stand) {
    switch (stand) {
    case Stand::Nothing: break;
    case Stand::Directory: std::filesystem::create_directory(file); break;
    // A FIFO with no writer: opening it for reading waits for a writer, which is why the test that
    // uses it runs under a watchdog.
    case Stand::Fifo: EXPECT_EQ(mkfifo(file.c_str(), 0600), 0); break;
    case Stand::Socket: return SocketFile(file);
    case Stand::Stdin: std::filesystem::create_symlink("/dev/stdin", file); break;
    case Stand::Zero: std::filesystem::create_symlink("/dev/zero", file); break;
    case Stand::Urandom: std::filesystem::create_symlink("/dev/urandom", file); break;
    }
    return SocketFile();
}  // "Season ~2", first row: episode number 201

std::string repeat(char c, size_t n) { return std::string(n, c); }

// Eleven distinct lines "L1" .. "L11" with the given line end.
std::string elevenLines(const std::string& end) {
    // With "\r\n" this gives "L1\r\nL2\r\n" up to "L11\r\n". Distinct numbers let each field be
    // matched to the line it came from.
    std::string s;
    for (int i = 1; i <= 11; ++i) s += "L" + std::to_string(i) + end;
    return s;
}

// Expected field texts in line order; nullopt where the template text stays.
using Expected = std::vector<std::optional<std::string>>;

// Pads the list with nullopt up to the eleven fields, so a case names only the lines it expects to
// reach. For example, lines({"L1\n", "L2\n"}) leaves fields 3 to 11 at their template text. resize
// would also drop a twelfth entry.
Expected lines(std::initializer_list<std::optional<std::string>> l) {
    Expected e(l);
    e.resize(11);
    return e;
}

TEST(EpisodeReader, FillsTheFieldsAsTextModeFgetsWould) {
    const std::string l64 = repeat('a', 64), l65 = repeat('b', 65);
    struct Case {
        const char* name;
        std::string bytes;
        Expected fields;
    };
    // The 65-character rule worked through: 130 'c's and "x\n" fill fields one and two with 65
    // 'c's each, field three with "x\n", and field four with "L2\n". The 0x1A literal is split as
    // "ab\x1A" "cd" because a hex escape would otherwise swallow the hex digits c and d that
    // follow it.
    const Case cases[] = {
        {"LF line ends", elevenLines("\n"),
         lines({"L1\n", "L2\n", "L3\n", "L4\n", "L5\n", "L6\n", "L7\n", "L8\n", "L9\n", "L10\n", "L11\n"})},
        {"CR LF line ends lose their CR", elevenLines("\r\n"),
         lines({"L1\n", "L2\n", "L3\n", "L4\n", "L5\n", "L6\n", "L7\n", "L8\n", "L9\n", "L10\n", "L11\n"})},
        {"a lone CR is dropped too", "a\rb\n" + elevenLines("\n"),
         lines({"ab\n", "L1\n", "L2\n", "L3\n", "L4\n", "L5\n", "L6\n", "L7\n", "L8\n", "L9\n", "L10\n"})},
        {"lines after the eleventh are not read", elevenLines("\n") + "L12\nL13\n",
         lines({"L1\n", "L2\n", "L3\n", "L4\n", "L5\n", "L6\n", "L7\n", "L8\n", "L9\n", "L10\n", "L11\n"})},
        {"64 characters and LF fill one field", l64 + "\n" + elevenLines("\n"),
         lines({l64 + "\n", "L1\n", "L2\n", "L3\n", "L4\n", "L5\n", "L6\n", "L7\n", "L8\n", "L9\n", "L10\n"})},
        {"64 characters and CR LF: the CR does not count", l64 + "\r\n" + elevenLines("\r\n"),
         lines({l64 + "\n", "L1\n", "L2\n", "L3\n", "L4\n", "L5\n", "L6\n", "L7\n", "L8\n", "L9\n", "L10\n"})},
        {"65 characters leave their LF to the next field", l65 + "\n" + elevenLines("\n"),
         lines({l65, "\n", "L1\n", "L2\n", "L3\n", "L4\n", "L5\n", "L6\n", "L7\n", "L8\n", "L9\n"})},
        {"a long line splits into 65-character pieces", repeat('c', 130) + "x\nL2\n",
         lines({repeat('c', 65), repeat('c', 65), "x\n", "L2\n"})},
        {"last line without LF is shown whole", "L1\nL2\nL3\nL4\nL5\nL6\nL7\nL8\nL9\nL10\nlast words",
         lines({"L1\n", "L2\n", "L3\n", "L4\n", "L5\n", "L6\n", "L7\n", "L8\n", "L9\n", "L10\n", "last words"})},
        {"fewer than eleven lines keep the rest at the template", "L1\nL2\n", lines({"L1\n", "L2\n"})},
        {"an empty file changes no field", "", lines({})},
        {"0x1A ends the line and every later read", "L1\nab\x1A" "cd\nL3\nL4\n", lines({"L1\n", "ab"})},
        {"0x1A at the start of a line", "L1\n\x1AL2\nL3\n", lines({"L1\n"})},
        {"bytes above 0x7F pass unchanged", "\x82t\xE9\n", lines({"\x82t\xE9\n"})},
    };

    // Declared in this order so they are torn down in reverse: the program ends first, then the
    // old current directory comes back, and only then is the temporary tree removed.
    DataDir data;
    InDirectory in(data.root());
    EpisodeProgram p;
    // One program serves every case. Each case opens a new dialog on the file written just before
    // it, and the template texts expected in unreached fields show that nothing from the previous
    // case remains.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data.write(201, c.bytes);
        p.command(kCommand201);
        ASSERT_NE(p.dialog(), 0u);
        const std::vector<std::string> shown = p.fields();
        // A field marked nullopt must show templateText; for example, the number field shows "File
        // Read Error!!" for the empty file. The message names the field id and its line, counting
        // from 1.
        for (size_t i = 0; i < kFieldsInLineOrder.size(); ++i)
            EXPECT_EQ(shown[i], c.fields[i].value_or(templateText(kFieldsInLineOrder[i])))
                << "field " << kFieldsInLineOrder[i] << " (line " << i + 1 << ")";
        // A file that opens, whatever its bytes, must not bring up the error box.
        EXPECT_EQ(p.errorBox(), 0u);
        // Enter closes the dialog. The ASSERT ends the test if the dialog stays open, rather than
        // running the next case on top of it.
        p.driver.key(VK_ENTER);
        ASSERT_EQ(p.dialog(), 0u);
    }
    // No case sounded an alarm; the unopenable-file test below expects exactly one for a failed
    // open.
    EXPECT_TRUE(p.driver.alarms().empty());
}

// With tracing on, each WinSetDlgItemText is recorded with its window handle and its arguments as
// text, so the order of the eleven calls can be compared with the line order.
TEST(EpisodeReader, SetsTheFieldsInLineOrderWriterBeforeDirector) {
    DataDir data;
    data.write(201, elevenLines("\n"));
    InDirectory in(data.root());
    EpisodeProgram p;
    p.driver.traceOn();
    p.command(kCommand201);
    HWND dlg = p.dialog();
    ASSERT_NE(dlg, 0u);
    std::vector<std::string> got;
    for (const auto& e : p.calls("WinSetDlgItemText")) {
        EXPECT_EQ(e.hwnd, dlg);
        got.push_back(e.args);
    }
    std::vector<std::string> want;
    for (size_t i = 0; i < kFieldsInLineOrder.size(); ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "0x%lx", kFieldsInLineOrder[i]);
        want.push_back(std::string(id) + ", \"L" + std::to_string(i + 1) + "\n\"");
    }
    EXPECT_EQ(got, want);
    // The fourth and fifth lines must land in the writer and director fields respectively.
    EXPECT_EQ(p.field(ID_FIELD_WRITER), "L4\n");
    EXPECT_EQ(p.field(ID_FIELD_DIRECTOR), "L5\n");
    p.driver.key(VK_ENTER);
}

// Rewriting the file between two openings must change what the dialog shows, so the file's content
// is read again on each command and not kept from the first.
TEST(EpisodeReader, ReadsTheFileAfreshEachTime) {
    DataDir data;
    InDirectory in(data.root());
    EpisodeProgram p;
    data.write(201, "first\n");
    p.command(kCommand201);
    EXPECT_EQ(p.field(ID_FIELD_NUMBER), "first\n");
    p.driver.key(VK_ENTER);
    data.write(201, "second\n");
    p.command(kCommand201);
    EXPECT_EQ(p.field(ID_FIELD_NUMBER), "second\n");
    p.driver.key(VK_ENTER);
}

// A missing file and anything but a regular file in its place sound one note
// alarm and show one box before the dialog, which then shows its template
// texts.  A FIFO or a device must not block the program: a watchdog ends the
// test process if one does.
TEST(EpisodeReader, UnopenableFileShowsTheErrorBoxThenTheTemplateTexts) {
    struct Case {
        const char* name;
        USHORT command;
        LONG number;
        Stand stand;
    };
    // Each case that places something uses its own episode number, because the placed object stays
    // in the shared DataDir for the rest of the test. Only FIFO reuses 201, whose earlier case
    // left the path empty.
    const Case cases[] = {
        {"missing file", 1027, 201, Stand::Nothing},
        {"directory in place of the file", 1177, 725, Stand::Directory},
        {"first episode", 1002, 101, Stand::Nothing},
        {"FIFO", 1027, 201, Stand::Fifo},
        {"socket", 1028, 202, Stand::Socket},
        {"symlink to /dev/stdin", 1029, 203, Stand::Stdin},
        {"symlink to /dev/zero", 1030, 204, Stand::Zero},
        {"symlink to /dev/urandom", 1031, 205, Stand::Urandom},
    };
    DataDir data;
    InDirectory in(data.root());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The socket lives to the end of the iteration. The watchdog and the program are declared
        // after it and so are destroyed first.
        const SocketFile socket = placeStandIn(data.file(c.number), c.stand);
        // Armed before the program starts, so it also covers the command that opens the file.
        e2e::Watchdog watchdog(std::chrono::seconds(60), std::string("opening a ") + c.name);
        // A fresh program for each case, so its trace, alarm list and cursor start empty and the
        // counts below belong to this case alone.
        EpisodeProgram p;
        p.driver.traceOn();
        p.command(c.command);

        const std::string path = "kvlpmdt/ep" + std::to_string(c.number) + ".dat";
        // "\\" is one backslash, so for 201 the text ends with a backslash followed by
        // kvlpmdt/ep201.dat, the path relative to the data directory made current above.
        const std::string message = "File Read Error! Couldn't read file \\" + path;
        HWND box = p.errorBox();
        ASSERT_NE(box, 0u);
        EXPECT_EQ(p.dialog(), 0u) << "the dialog shows only after the box";
        EXPECT_EQ(p.driver.alarms(), std::vector<unsigned long>{WA_NOTE});
        USHORT boxId = 0;
        p.driver.run([&] { boxId = WinQueryWindowUShort(box, QWS_ID); });
        EXPECT_EQ(boxId, ID_NOTICE_BOX);

        const auto boxes = p.calls("WinMessageBox");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].hwnd, HWND_DESKTOP);
        const std::string args = boxes[0].args;
        // Only the end of the argument text is fixed, because the first argument, the owner
        // handle, varies. The size ASSERT keeps substr from starting before the beginning.
        const std::string tail = ", \"" + message + "\", \"Error!\", 0x4b, 0x4000";
        ASSERT_GT(args.size(), tail.size());
        EXPECT_EQ(args.substr(args.size() - tail.size()), tail);
        // The owner handle is parsed as hex from the first argument. It is compared only after the
        // box closes, once the episode dialog can be found.
        const HWND owner = std::stoul(args.substr(0, args.find(',')), nullptr, 16);
        EXPECT_EQ(p.driver.text(p.driver.child(box, pm::kMessageBoxTextId)), message);
        p.driver.snapshot("/tmp/telvane_episode_error_box.png");

        p.driver.key(VK_ENTER);
        EXPECT_EQ(p.errorBox(), 0u);
        HWND dlg = p.dialog();
        ASSERT_NE(dlg, 0u);
        EXPECT_EQ(owner, dlg) << "the box is owned by the episode dialog";
        // The texts shown are the dialog's template texts, and the trace holds no
        // WinSetDlgItemText at all.
        for (ULONG id : kFieldsInLineOrder) EXPECT_EQ(p.field(id), templateText(id)) << "field " << id;
        EXPECT_TRUE(p.calls("WinSetDlgItemText").empty());
        EXPECT_EQ(p.calls("WinMessageBox").size(), 1u);
        EXPECT_EQ(p.cursor(), c.command) << "the cursor keeps its value whatever the file";
        EXPECT_EQ(p.selected(), c.number);
        p.driver.key(VK_ENTER);
        EXPECT_EQ(p.dialog(), 0u);
        // Closing the box and the dialog adds no alarm to the one sounded at the failed open.
        EXPECT_EQ(p.driver.alarms().size(), 1u);
    }
}

TEST(EpisodeReader, FormatDecimalWritesTheDigitsMostSignificantFirst) {
    const std::pair<LONG, const char*> cases[] = {
        {0, "0"}, {7, "7"}, {10, "10"}, {101, "101"}, {725, "725"}, {1000000, "1000000"}, {2147483647, "2147483647"},
    };
    for (const auto& [value, text] : cases) {
        char buffer[20];
        // Filling the buffer with '#' first means EXPECT_STREQ passes only if FormatDecimal writes
        // its own terminator right after the digits. 2147483647, the largest LONG, needs ten
        // digits plus the terminator, well inside 20 bytes.
        std::memset(buffer, '#', sizeof buffer);
        FormatDecimal(value, buffer);
        EXPECT_STREQ(buffer, text) << value;
    }
}

TEST(EpisodeReader, ReverseStringReversesInPlace) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"a", "a"}, {"ab", "ba"}, {"abc", "cba"}, {"abcd", "dcba"}, {"52701", "10725"},
    };
    for (const auto& [in, out] : cases) {
        char buffer[16];
        std::strcpy(buffer, in);
        // For example, "52701" becomes "10725". The '#' one past the terminator must survive, so
        // the reversal may touch only bytes before the terminator; for "" that byte is buffer[1].
        buffer[std::strlen(in) + 1] = '#';  // the byte after the terminator stays
        ReverseString(buffer);
        EXPECT_STREQ(buffer, out) << '"' << in << '"';
        EXPECT_EQ(buffer[std::strlen(in) + 1], '#');
    }
}

}  // namespace
