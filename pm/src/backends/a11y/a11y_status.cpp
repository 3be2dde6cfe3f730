/*
 * Speaks just enough D-Bus over a non-blocking unix socket to learn whether assistive technologies
 * are on. The constructor resolves the address, starts connecting and queues the EXTERNAL
 * authentication. prepare and dispatch then move bytes between the socket and the buffers out_ and
 * in_. readSome first waits for the authentication reply, then queues BEGIN, Hello, two AddMatch
 * rules and the GetAll question, and afterwards splits the input into whole messages for handle.
 * Any socket or protocol failure closes the descriptor, after which the object stays idle and
 * watching() is false.
 */
#include "backends/a11y/a11y_status.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "backends/a11y/dbus_wire.h"

namespace pm::a11y {

namespace {

constexpr std::string_view kBus = "org.freedesktop.DBus";
constexpr std::string_view kA11yBus = "org.a11y.Bus";
constexpr std::string_view kA11yPath = "/org/a11y/bus";
constexpr std::string_view kStatus = "org.a11y.Status";
// A 2 MiB cap on buffered input; readSome closes the connection beyond it.
constexpr size_t kMaxInput = 1u << 21;

// Decodes the %XX escapes of D-Bus address values, so "a%20b" becomes "a b". A % with fewer than
// two characters after it is copied as it stands.
std::string unescape(std::string_view v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '%' && i + 2 < v.size()) {
            out.push_back(static_cast<char>(std::strtol(std::string(v.substr(i + 1, 2)).c_str(), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(v[i]);
        }
    }
    return out;
}

// A body holding one marshalled string, for the methods whose signature is "s".
std::string stringBody(std::string_view s) {
    WireWriter w;
    w.string(s);
    return std::move(w.bytes());
}

}  // namespace

// Entries are split on ';' and their keys on ','. Entries that are not unix:, and unix: entries
// with neither path= nor abstract=, are skipped. For example, "unix:abstract=/tmp/x,guid=1" gives
// "\0/tmp/x".
std::string unixSocketOf(std::string_view address) {
    while (!address.empty()) {
        const size_t end = address.find(';');
        std::string_view one = address.substr(0, end);
        address = end == std::string_view::npos ? std::string_view() : address.substr(end + 1);
        if (!one.starts_with("unix:")) continue;
        one.remove_prefix(5);
        while (!one.empty()) {
            const size_t comma = one.find(',');
            const std::string_view kv = one.substr(0, comma);
            one = comma == std::string_view::npos ? std::string_view() : one.substr(comma + 1);
            if (kv.starts_with("path=")) return unescape(kv.substr(5));
            if (kv.starts_with("abstract=")) return '\0' + unescape(kv.substr(9));
        }
    }
    return {};
}

std::string sessionBusAddress() {
    if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return a;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        const std::string path = std::string(run) + "/bus";
        struct stat st {};
        if (stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return "unix:path=" + path;
    }
    return {};
}

Status::Status(std::string_view address, std::function<void()> onEnabled) : onEnabled_(std::move(onEnabled)) {
    const std::string socketName = unixSocketOf(address);
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    // A path name also needs room for its NUL in sun_path, which the zeroed sockaddr_un supplies.
    if (socketName.empty() || socketName.size() >= sizeof sa.sun_path) return;
    std::memcpy(sa.sun_path, socketName.data(), socketName.size());
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    // Abstract names are counted without a terminator, and path names with their NUL.
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socketName.size() +
                                                    (socketName[0] == '\0' ? 0 : 1));
    // EINPROGRESS is accepted: the connect finishes later, and the queued authentication goes out
    // at the first POLLOUT.
    if (connect(fd_, reinterpret_cast<const sockaddr*>(&sa), length) != 0 && errno != EINPROGRESS) {
        // No bus there, or one too busy to take us: no assistive technology then.
        close();
        return;
    }
    // The EXTERNAL mechanism: our uid, in hex digits of its decimal form.
    std::string uid = std::to_string(getuid()), hex;
    // For example, uid 1000 is sent as "31303030", the hex codes of the characters "1000".
    static const char digits[] = "0123456789abcdef";
    for (unsigned char c : uid) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    // The protocol requires one NUL byte before the first authentication command.
    out_.push_back('\0');
    out_ += "AUTH EXTERNAL " + hex + "\r\n";
}

Status::~Status() { close(); }

void Status::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    in_.clear();
    out_.clear();
}

std::optional<uint64_t> Status::prepare(std::vector<pollfd>& fds, uint64_t) {
    // Input is always watched; POLLOUT is asked only while something is queued.
    if (fd_ >= 0) fds.push_back({fd_, static_cast<short>(POLLIN | (out_.empty() ? 0 : POLLOUT)), 0});
    return std::nullopt;
}

void Status::dispatch(const pollfd* fds, size_t count) {
    // Only its own single descriptor is accepted. POLLHUP goes to readSome, where recv returns 0
    // and the connection is closed.
    if (fd_ < 0 || count != 1 || fds[0].fd != fd_) return;
    const short ev = fds[0].revents;
    if (ev & (POLLERR | POLLNVAL)) {
        close();
        return;
    }
    if (ev & POLLOUT) writeSome();
    if (fd_ >= 0 && (ev & (POLLIN | POLLHUP))) readSome();
}

void Status::writeSome() {
    while (fd_ >= 0 && !out_.empty()) {
        // A partial send drops only what went out. A zero return keeps the rest for the next
        // POLLOUT.
        const ssize_t n = ::send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            out_.erase(0, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) close();
            return;
        }
    }
}

void Status::readSome() {
    char buf[4096];
    for (;;) {
        // Drains the socket until it would block, so one wakeup takes everything that has arrived.
        const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            in_.append(buf, static_cast<size_t>(n));
            if (in_.size() > kMaxInput) return close();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            // The bus went away: no assistive technology can reach us now.
            close();
            return;
        }
        break;
    }
    if (step_ != Step::Running) {
        const size_t eol = in_.find("\r\n");
        if (eol == std::string::npos) {
            // A server that sends more than 512 bytes without ending its line is not speaking this
            // protocol.
            if (in_.size() > 512) close();
            return;
        }
        const bool accepted = in_.starts_with("OK ");
        in_.erase(0, eol + 2);
        // Anything but "OK " (REJECTED, for example) ends the connection. BEGIN must precede
        // Hello, the first message the bus accepts.
        if (!accepted) return close();
        step_ = Step::Running;
        out_ += "BEGIN\r\n";
        send(marshalCall({"/org/freedesktop/DBus", kBus, "Hello", kBus, "", "", 0}, ++serial_));
        // Properties turned on later, and a bus launcher that starts later.
        send(marshalCall({"/org/freedesktop/DBus", kBus, "AddMatch", kBus, "s",
                          stringBody("type='signal',interface='org.freedesktop.DBus.Properties',"
                                     "member='PropertiesChanged',path='/org/a11y/bus'"),
                          kNoReplyExpected},
                         ++serial_));
        send(marshalCall({"/org/freedesktop/DBus", kBus, "AddMatch", kBus, "s",
                          stringBody("type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',"
                                     "arg0='org.a11y.Bus'"),
                          kNoReplyExpected},
                         ++serial_));
        askStatus();
        // Flushes now instead of waiting for the next poll to ask for POLLOUT.
        writeSome();
    }
    while (fd_ >= 0) {
        const std::optional<size_t> size = messageSize(in_);
        if (!size) return close();
        // A malformed header closes the connection. A size of 0, or one larger than what has
        // arrived, waits for more bytes.
        if (*size == 0 || *size > in_.size()) return;
        const std::string message = in_.substr(0, *size);
        in_.erase(0, *size);
        handle(message);
    }
}

void Status::askStatus() {
    // The serial is kept so handle can tell this reply from others. kNoAutoStart keeps the
    // question from launching the accessibility bus.
    getAllSerial_ = ++serial_;
    send(marshalCall({kA11yPath, "org.freedesktop.DBus.Properties", "GetAll", kA11yBus, "s", stringBody(kStatus),
                      kNoAutoStart},
                     getAllSerial_));
}

void Status::handle(std::string_view data) {
    const std::optional<Message> m = parseMessage(data);
    if (!m) return close();
    WireReader r(m->body, m->bigEndian);
    bool changed = false;
    auto take = [&](const std::vector<std::pair<std::string, bool>>& props) {
        for (const auto& [name, value] : props) {
            if (name == "IsEnabled") isEnabled_ = value, changed = true;
            if (name == "ScreenReaderEnabled") screenReader_ = value, changed = true;
        }
    };
    // changed is set only when a known property is present, and onEnabled_ fires at most once, on
    // the first change that finds either property on.
    if (m->type == MessageType::MethodReturn && m->replySerial == getAllSerial_ && m->signature == "a{sv}") {
        take(readBooleanProperties(r));
    } else if (m->type == MessageType::Signal && m->member == "PropertiesChanged" && m->path == kA11yPath &&
               m->signature.starts_with("sa{sv}")) {
        // The signal's first argument names the interface whose properties changed.
        if (r.string() == kStatus) take(readBooleanProperties(r));
    } else if (m->type == MessageType::Signal && m->member == "NameOwnerChanged" && m->signature == "sss") {
        const std::string name = r.string();
        r.string();
        const std::string owner = r.string();
        // An empty new owner means the name was released; only a new owner makes it ask again.
        if (r.ok() && name == kA11yBus && !owner.empty()) askStatus();
    }
    if (changed && enabled() && !fired_) {
        fired_ = true;
        if (onEnabled_) onEnabled_();
    }
}

}  // namespace pm::a11y
