/*
 * Ties the program's window tree to a separately loaded accessibility module. The host callbacks
 * wrap the tree queries in the plain C table kHost. loadModule finds the module, starts it with
 * that table and wraps it in a Bridge, which then runs from the PM thread's wait and sees each key
 * first. startWatching sets up the bus Status, which calls loadModule once an assistive technology
 * turns up, and stopWatching removes both. Both objects live in one function-local State.
 */
#include "backends/a11y/a11y_bridge.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "backends/a11y/a11y_module_abi.h"
#include "backends/a11y/a11y_status.h"
#include "backends/a11y/a11y_tree.h"
#include "backends/module_loader.h"
#include "core/key_snoop.h"
#include "core/wait_sources.h"
#include "host/host.h"

namespace pm::a11y {

namespace {

// Returns the total count even when fewer fit, so the module can call once with no room, size its
// buffer and call again. For example, 5 children with cap 3 copies 3 ids and returns 5.
size_t hostChildren(void*, PmA11yId id, PmA11yId* out, size_t cap) {
    const std::vector<PmA11yId> c = childrenOf(id);
    // The module may ask for the count alone, with no room (out null).
    if (out && cap && !c.empty()) std::memcpy(out, c.data(), std::min(cap, c.size()) * sizeof(PmA11yId));
    return c.size();
}

int32_t hostNode(void*, PmA11yId id, PmA11yNode* node) { return nodeOf(id, *node) ? 1 : 0; }

size_t hostText(void*, PmA11yId id, int32_t kind, int32_t index, char* out, size_t cap) {
    const std::string t = textOf(id, static_cast<PmA11yTextKind>(kind), index);
    if (out && cap) {
        // cap is known to be non-zero here, so cap - 1 cannot wrap; it keeps a byte for the NUL.
        // For example, "Open" with cap 3 writes "Op\0" and returns 4, which shows the text was
        // cut.
        const size_t n = std::min(cap - 1, t.size());
        std::memcpy(out, t.data(), n);
        out[n] = '\0';
    }
    return t.size();
}

int32_t hostAct(void*, PmA11yId id, int32_t index) { return act(id, index) ? 1 : 0; }
int32_t hostFocus(void*, PmA11yId id) { return focusOn(id) ? 1 : 0; }
PmA11yId hostFocused(void*) { return focusedNode(); }
int32_t hostSetValue(void*, PmA11yId id, int32_t value) { return setValue(id, value) ? 1 : 0; }

// The context is null because every callback reaches the tree through the free functions. The
// entries follow the field order of PmA11yHost.
const PmA11yHost kHost = {nullptr, hostChildren, hostNode, hostText, hostAct, hostFocus, hostFocused, hostSetValue};

// The loaded module, driven from the PM thread's wait.
class Bridge final : public WaitSource {
public:
    explicit Bridge(const PmA11yModule& m) : m_(m) {}

    // Asks twice: once with no room to learn how many descriptors the module has, then again into
    // space appended after the other sources' descriptors. A negative count is taken as none. The
    // module's relative timeout becomes an absolute deadline, so nowMs 1000 with 250 gives 1250,
    // and -1 gives no deadline.
    std::optional<uint64_t> prepare(std::vector<pollfd>& fds, uint64_t nowMs) override {
        // What changed since the last wait goes out before we wait again.
        m_.sync();
        int32_t timeout = -1;
        const size_t first = fds.size();
        int32_t n = m_.prepare(nullptr, 0, &timeout);
        fds.resize(first + static_cast<size_t>(std::max(n, 0)));
        n = m_.prepare(fds.data() + first, n, &timeout);
        fds.resize(first + static_cast<size_t>(std::max(n, 0)));
        if (timeout < 0) return std::nullopt;
        return nowMs + static_cast<uint64_t>(timeout);
    }

    void dispatch(const pollfd* fds, size_t count) override { m_.dispatch(fds, static_cast<int32_t>(count)); }

    // Returns true only when one of the module's listeners keeps the key, so PM should not route
    // it further. The host time is cut to 32 bits.
    bool key(const InputEvent& ev) const {
        // A key the host gave no symbol for is not one a screen reader
        // could tell.
        if (ev.type != InputEvent::Type::Key || !ev.keysym || !m_.key) return false;
        PmA11yKey k{};
        k.press = ev.keyDown ? 1 : 0;
        k.state = ev.hostState;
        k.keysym = ev.keysym;
        k.keycode = ev.hostKeycode;
        k.time_ms = static_cast<uint32_t>(ev.timeMs);
        static_assert(sizeof k.text == sizeof ev.keyText);
        std::memcpy(k.text, ev.keyText, sizeof k.text);
        // Forces a terminator even if the host filled the whole array.
        k.text[sizeof k.text - 1] = '\0';
        return m_.key(&k) == 1;
    }

private:
    PmA11yModule m_;
};

struct State {
    std::unique_ptr<Status> status;
    std::unique_ptr<Bridge> bridge;
};

State& state() {
    static State s;
    return s;
}

// Does nothing once a module is loaded. Each candidate that cannot be read, loaded or started is
// skipped, keeping the last reason, and only a full miss prints a line to stderr.
void loadModule() {
    State& s = state();
    if (s.bridge) return;
    const host::Host& host = host::Host::current();
    const std::string file = host.moduleFile("a11y");
    std::string error;
    for (const std::string& dir : {host.executableFolder(), host.moduleFolder()}) {
        if (dir.empty()) continue;
        // A folder of "/" would otherwise yield "//file".
        const std::string path = (dir == "/" ? std::string() : dir) + "/" + file;
        if (access(path.c_str(), R_OK) != 0) continue;
        PmA11yModule table{};
        if (!loadModuleTable(path, PM_A11Y_MODULE_ENTRY, PM_A11Y_MODULE_ABI_VERSION, table, error)) continue;
        char why[256] = {};
        std::string name = host.name();
        // The host name, with its first letter capitalised, is what the screen reader is told the
        // application is called.
        if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if (table.start(&kHost, name.c_str(), why, sizeof why) != PM_MODULE_OK) {
            why[sizeof why - 1] = '\0';
            error = why;
            continue;
        }
        s.bridge = std::make_unique<Bridge>(table);
        waitSources().add(s.bridge.get());
        // The snooper holds a raw pointer to the bridge, which is why stopWatching clears it
        // before the bridge is freed.
        setKeySnooper([bridge = s.bridge.get()](const InputEvent& ev) { return bridge->key(ev); });
        return;
    }
    // error stays empty when no candidate was even readable.
    if (error.empty()) error = file + " was found neither beside the program nor in " + host.moduleFolder();
    std::fprintf(stderr, "%s: no screen reader support: %s\n", host.name().c_str(), error.c_str());
}

}  // namespace

// Runs only once while either object exists. A Status whose connect already failed is dropped at
// once instead of being waited on.
void startWatching() {
    State& s = state();
    if (s.status || s.bridge) return;
    const char* choice = host::Host::current().environment("ACCESSIBILITY");
    if (choice && std::strcmp(choice, "0") == 0) return;
    const std::string address = sessionBusAddress();
    if (address.empty()) return;
    s.status = std::make_unique<Status>(address, [] { loadModule(); });
    if (s.status->watching()) waitSources().add(s.status.get());
    else s.status.reset();
}

// Both objects are taken out of the wait before they are freed, so the wait never holds a freed
// source.
void stopWatching() {
    State& s = state();
    if (s.status) waitSources().remove(s.status.get());
    if (s.bridge) waitSources().remove(s.bridge.get());
    if (s.bridge) setKeySnooper({});
    s.status.reset();
    s.bridge.reset();
}

bool moduleLoaded() { return state().bridge != nullptr; }

}  // namespace pm::a11y
