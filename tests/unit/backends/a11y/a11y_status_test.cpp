// The session bus status client against a stand-in bus in the same process:
// a socket the test answers (or never answers) itself, with messages made
// by the same wire code.  The client must never wait on the bus, ask the
// accessibility bus's status without starting anything, and call back once
// when an assistive technology turns up.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backends/a11y/a11y_status.h"
#include "backends/a11y/dbus_wire.h"

namespace {

using namespace pm::a11y;

// A listening socket in a folder of its own, and the one peer that connects.
class FakeBus {
public:
    FakeBus() {
        char tmpl[] = "/tmp/pm-a11y-bus-XXXXXX";
        dir_ = mkdtemp(tmpl);
        path_ = dir_ + "/bus";
        listen_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un sa{};
        sa.sun_family = AF_UNIX;
        std::strncpy(sa.sun_path, path_.c_str(), sizeof sa.sun_path - 1);
        EXPECT_EQ(bind(listen_, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
        EXPECT_EQ(listen(listen_, 4), 0);
    }
    ~FakeBus() {
        if (peer_ >= 0) close(peer_);
        close(listen_);
        std::filesystem::remove_all(dir_);
    }
    std::string address() const { return "unix:path=" + path_; }

    bool accept() {
        pollfd p{listen_, POLLIN, 0};
        if (poll(&p, 1, 2000) != 1) return false;
        peer_ = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        return peer_ >= 0;
    }
    void hangUp() {
        close(peer_);
        peer_ = -1;
    }
    void write(const std::string& bytes) { ASSERT_EQ(::send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())); }

    // What arrived since the last call, without waiting.
    void read() {
        char buf[4096];
        for (ssize_t n; peer_ >= 0 && (n = recv(peer_, buf, sizeof buf, MSG_DONTWAIT)) > 0;) in_.append(buf, static_cast<size_t>(n));
    }
    // The authentication line, once whole; then "BEGIN".
    std::optional<std::string> line() {
        const size_t eol = in_.find("\r\n");
        if (eol == std::string::npos) return std::nullopt;
        std::string l = in_.substr(0, eol);
        in_.erase(0, eol + 2);
        if (!l.empty() && l[0] == '\0') l.erase(0, 1);
        return l;
    }
    std::optional<Message> message() {
        const std::optional<size_t> size = messageSize(in_);
        if (!size || *size == 0 || *size > in_.size()) return std::nullopt;
        std::optional<Message> m = parseMessage(std::string_view(in_).substr(0, *size));
        in_.erase(0, *size);
        return m;
    }

    int fd() const { return peer_; }

private:
    std::string dir_, path_;
    int listen_ = -1, peer_ = -1;
    std::string in_;
};

// a{sv} of booleans, plus one string property that must be skipped.
std::string properties(const std::vector<std::pair<std::string, bool>>& props, size_t start = 0) {
    WireWriter w;
    // Alignment counts from the body's start; the caller's prefix first.
    for (size_t i = 0; i < start; ++i) w.byte(0);
    w.align(4);
    const size_t lengthAt = w.bytes().size();
    w.u32(0);
    w.align(8);
    const size_t first = w.bytes().size();
    w.align(8);
    w.string("Version");
    w.signature("s");
    w.string("2.46");
    for (const auto& [name, value] : props) {
        w.align(8);
        w.string(name);
        w.signature("b");
        w.u32(value ? 1 : 0);
    }
    const uint32_t length = static_cast<uint32_t>(w.bytes().size() - first);
    std::memcpy(w.bytes().data() + lengthAt, &length, 4);
    return w.bytes().substr(start);
}

std::string reply(uint32_t serial, uint32_t to, std::string_view signature, std::string_view body) {
    return marshalMessage(MessageType::MethodReturn, serial, {"", "", "", ":1.7", signature, body, 0}, to);
}

std::string statusChanged(uint32_t serial, const std::vector<std::pair<std::string, bool>>& props) {
    WireWriter w;
    w.string("org.a11y.Status");
    const size_t prefix = w.bytes().size();
    std::string body = w.bytes() + properties(props, prefix);
    std::string padded = body;
    while (padded.size() % 4) padded.push_back('\0');
    padded.append(4, '\0');  // the invalidated names: none
    return marshalMessage(MessageType::Signal, serial,
                          {"/org/a11y/bus", "org.freedesktop.DBus.Properties", "PropertiesChanged", "", "sa{sv}as",
                           padded, 0},
                          0);
}

std::string ownerChanged(uint32_t serial) {
    WireWriter w;
    w.string("org.a11y.Bus");
    w.string("");
    w.string(":1.9");
    return marshalMessage(MessageType::Signal, serial,
                          {"/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged", "", "sss", w.bytes(), 0}, 0);
}

// Runs the client's side for a few rounds of its own wait, each without
// waiting (a client that blocked would hang the test here).
void drive(Status& s, FakeBus& bus, int rounds = 20) {
    for (int i = 0; i < rounds && s.watching(); ++i) {
        std::vector<pollfd> fds;
        EXPECT_FALSE(s.prepare(fds, 0).has_value()) << "the status never asks to be woken by a timer";
        if (poll(fds.data(), fds.size(), 5) > 0) s.dispatch(fds.data(), fds.size());
        bus.read();
    }
}

// The handshake up to the status query; returns the GetAll call.
std::optional<Message> handshake(Status& s, FakeBus& bus, uint32_t& helloSerial) {
    drive(s, bus);
    const std::optional<std::string> auth = bus.line();
    EXPECT_TRUE(auth && auth->starts_with("AUTH EXTERNAL ")) << (auth ? *auth : "(nothing)");
    bus.write("OK 0123456789abcdef0123456789abcdef\r\n");
    drive(s, bus);
    EXPECT_EQ(bus.line(), std::optional<std::string>("BEGIN"));
    std::optional<Message> getAll;
    while (std::optional<Message> m = bus.message()) {
        if (m->member == "Hello") helloSerial = m->serial;
        if (m->member == "GetAll") getAll = m;
    }
    return getAll;
}

TEST(A11yStatus, NoBusMeansNoWatching) {
    int calls = 0;
    Status none("", [&] { ++calls; });
    EXPECT_FALSE(none.watching());
    Status missing("unix:path=/nonexistent/pm-a11y/bus", [&] { ++calls; });
    EXPECT_FALSE(missing.watching());
    Status tcpOnly("tcp:host=localhost,port=1", [&] { ++calls; });
    EXPECT_FALSE(tcpOnly.watching());
    EXPECT_EQ(calls, 0);
}

TEST(A11yStatus, AsksWithoutAutoStartAndCallsBackOnceWhenEnabled) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, bool>> answer;
        bool enabled;
    } cases[] = {
        {"nothing on", {{"IsEnabled", false}, {"ScreenReaderEnabled", false}}, false},
        {"IsEnabled", {{"IsEnabled", true}, {"ScreenReaderEnabled", false}}, true},
        {"ScreenReaderEnabled", {{"IsEnabled", false}, {"ScreenReaderEnabled", true}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBus bus;
        int calls = 0;
        Status s(bus.address(), [&] { ++calls; });
        ASSERT_TRUE(s.watching());
        ASSERT_TRUE(bus.accept());
        uint32_t hello = 0;
        const std::optional<Message> getAll = handshake(s, bus, hello);
        ASSERT_TRUE(getAll.has_value());
        EXPECT_EQ(getAll->destination, "org.a11y.Bus");
        EXPECT_TRUE(getAll->flags & kNoAutoStart) << "the status must never start the accessibility bus";
        bus.write(reply(1, getAll->serial, "a{sv}", properties(c.answer)));
        drive(s, bus);
        EXPECT_EQ(calls, c.enabled ? 1 : 0);
        EXPECT_EQ(s.enabled(), c.enabled);
        // Said again: still one call.
        bus.write(statusChanged(2, {{"IsEnabled", true}}));
        drive(s, bus);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(s.watching());
    }
}

TEST(A11yStatus, NoOwnerYetThenALauncherStarts) {
    FakeBus bus;
    int calls = 0;
    Status s(bus.address(), [&] { ++calls; });
    ASSERT_TRUE(bus.accept());
    uint32_t hello = 0;
    const std::optional<Message> getAll = handshake(s, bus, hello);
    ASSERT_TRUE(getAll.has_value());
    // No owner of org.a11y.Bus: the bus answers with an error.
    WireWriter why;
    why.string("The name org.a11y.Bus was not provided by any .service files");
    bus.write(marshalMessage(MessageType::Error, 1, {"", "", "", ":1.7", "s", why.bytes(), 0}, getAll->serial));
    drive(s, bus);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(s.watching()) << "a launcher may come later";
    // It comes: asked again, and it answers true.
    bus.write(ownerChanged(2));
    drive(s, bus);
    std::optional<Message> again;
    while (std::optional<Message> m = bus.message())
        if (m->member == "GetAll") again = m;
    ASSERT_TRUE(again.has_value());
    bus.write(reply(3, again->serial, "a{sv}", properties({{"IsEnabled", true}})));
    drive(s, bus);
    EXPECT_EQ(calls, 1);
}

TEST(A11yStatus, AHungOrVanishingBusNeverHoldsTheProgram) {
    FakeBus bus;
    int calls = 0;
    Status s(bus.address(), [&] { ++calls; });
    ASSERT_TRUE(s.watching());
    // Accepted, never answered: rounds of the wait go by without blocking.
    ASSERT_TRUE(bus.accept());
    drive(s, bus, 50);
    EXPECT_TRUE(bus.line().has_value()) << "the client sent its authentication";
    EXPECT_TRUE(s.watching());
    EXPECT_EQ(calls, 0);
    // Authenticated, then the status query is never answered.
    bus.write("OK 0123456789abcdef0123456789abcdef\r\n");
    drive(s, bus, 50);
    EXPECT_EQ(calls, 0);
    // The bus goes: the client lets go of it.
    bus.hangUp();
    drive(s, bus);
    EXPECT_FALSE(s.watching());
    EXPECT_EQ(calls, 0);
}

TEST(A11yStatus, RefusedAuthenticationOrGarbageEndsTheWatch) {
    for (const char* answer : {"REJECTED EXTERNAL\r\n", "ERROR\r\n"}) {
        SCOPED_TRACE(answer);
        FakeBus bus;
        Status s(bus.address(), [] { FAIL() << "no call back"; });
        ASSERT_TRUE(bus.accept());
        drive(s, bus);
        bus.write(answer);
        drive(s, bus);
        EXPECT_FALSE(s.watching());
    }
    FakeBus bus;
    Status s(bus.address(), [] { FAIL() << "no call back"; });
    ASSERT_TRUE(bus.accept());
    uint32_t hello = 0;
    handshake(s, bus, hello);
    bus.write(std::string(64, '\x7f'));  // no D-Bus message starts like this
    drive(s, bus);
    EXPECT_FALSE(s.watching());
}

}  // namespace
