// Whether an assistive technology wants the accessible tree: the properties
// IsEnabled and ScreenReaderEnabled of org.a11y.Status on the session bus.
// Asked without auto-starting anything and without ever blocking: the
// socket is non-blocking and every step runs from the PM thread's wait
// (core/wait_sources.h), so a missing, hung or slow bus costs the program
// nothing.  The answer, and later a PropertiesChanged or a new owner of
// org.a11y.Bus that turns one on, calls onEnabled once.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/wait_sources.h"

namespace pm::a11y {

// The first unix: address of a D-Bus address list, as a socket address
// (a leading '\0' for an abstract one); empty when there is none.
std::string unixSocketOf(std::string_view address);

// The session bus address of the environment: DBUS_SESSION_BUS_ADDRESS,
// else $XDG_RUNTIME_DIR/bus when that exists; empty without either.
std::string sessionBusAddress();

class Status final : public WaitSource {
public:
    Status(std::string_view address, std::function<void()> onEnabled);
    ~Status() override;
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    // Still connected (or connecting) to the bus.
    bool watching() const { return fd_ >= 0; }
    bool enabled() const { return isEnabled_ || screenReader_; }

    std::optional<uint64_t> prepare(std::vector<pollfd>& fds, uint64_t nowMs) override;
    void dispatch(const pollfd* fds, size_t count) override;

private:
    enum class Step { Connecting, Authenticating, Running };
    void close();
    void readSome();
    void writeSome();
    void handle(std::string_view message);
    void askStatus();
    void send(std::string message) { out_ += message; }

    int fd_ = -1;
    Step step_ = Step::Connecting;
    std::string in_, out_;
    uint32_t serial_ = 0, getAllSerial_ = 0;
    bool isEnabled_ = false, screenReader_ = false, fired_ = false;
    std::function<void()> onEnabled_;
};

}  // namespace pm::a11y
