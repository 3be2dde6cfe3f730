// The accessibility module's entry: hands the program's tree to the AT-SPI
// bridge (libatk-bridge) and runs GLib's default main context from the
// program's own wait, one step per wait.
#include <atk-bridge.h>
#include <glib.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "backends/a11y/a11y_module_abi.h"
#include "backends/atk/atk_keys.h"
#include "backends/atk/atk_objects.h"

namespace {

std::vector<GPollFD> gFds;
gint gPriority = 0;
bool gPrepared = false;
bool gStarted = false;
constexpr guint kAnnounceAgainMs = 300;

static_assert(sizeof(GPollFD) == sizeof(pollfd), "GLib's poll records are struct pollfd");

int32_t start(const PmA11yHost* host, const char* name, char* error, size_t errorSize) {
    auto fail = [&](const char* why) {
        if (errorSize) std::snprintf(error, errorSize, "%s", why);
        return static_cast<int32_t>(PM_MODULE_FAILED);
    };
    if (gStarted) return PM_MODULE_OK;
    if (!host || !host->children || !host->node || !host->text || !host->act || !host->focus || !host->focused ||
        !host->set_value)
        return fail("the program's tree is incomplete");
    pm::atk::setHost(*host, name);
    g_set_prgname(name);
    g_set_application_name(name);
    // The context is ours for good: no other code of the process runs it.
    if (!g_main_context_acquire(g_main_context_default())) return fail("GLib's main context is taken");
    pm::atk::installUtil();
    pm::atk::application();
    if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) return fail("the AT-SPI bridge did not start");
    gStarted = true;
    // The windows were there before the screen reader could know of us:
    // the bridge makes itself known to the registry without waiting, and a
    // screen reader passes over events of an application it has not yet
    // seen.  Said once more when that has had time to happen, so that the
    // active window and the focus are read at once rather than at the next
    // change.
    g_timeout_add(kAnnounceAgainMs, [](gpointer) -> gboolean {
        pm::atk::announceAgain();
        return G_SOURCE_REMOVE;
    }, nullptr);
    return PM_MODULE_OK;
}

int32_t prepare(struct pollfd* fds, int32_t cap, int32_t* timeout) {
    GMainContext* context = g_main_context_default();
    g_main_context_prepare(context, &gPriority);
    gint t = -1;
    gint n = static_cast<gint>(gFds.size());
    for (;;) {
        gFds.resize(static_cast<size_t>(std::max(n, 4)));
        n = g_main_context_query(context, gPriority, &t, gFds.data(), static_cast<gint>(gFds.size()));
        if (n <= static_cast<gint>(gFds.size())) break;
    }
    gFds.resize(static_cast<size_t>(n));
    for (gint i = 0; i < n && i < cap; ++i) {
        fds[i].fd = gFds[static_cast<size_t>(i)].fd;
        fds[i].events = static_cast<short>(gFds[static_cast<size_t>(i)].events);
        fds[i].revents = 0;
    }
    gPrepared = true;
    *timeout = t;
    return n;
}

void dispatch(const struct pollfd* fds, int32_t count) {
    if (!gPrepared) return;
    gPrepared = false;
    for (size_t i = 0; i < gFds.size(); ++i)
        gFds[i].revents = i < static_cast<size_t>(std::max(count, 0)) ? static_cast<gushort>(fds[i].revents) : 0;
    GMainContext* context = g_main_context_default();
    if (g_main_context_check(context, gPriority, gFds.data(), static_cast<gint>(gFds.size())))
        g_main_context_dispatch(context);
}

void sync() {
    if (gStarted) pm::atk::sync();
}

int32_t key(const PmA11yKey* k) { return gStarted && k && pm::atk::snoopKey(*k) ? 1 : 0; }

const PmA11yModule kTable = {PM_A11Y_MODULE_ABI_VERSION, sizeof(PmA11yModule), start, prepare, dispatch, sync, key};

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t pm_a11y_module(uint32_t abiVersion, void* table,
                                                                        size_t tableSize, uint32_t* moduleVersion) {
    if (moduleVersion) *moduleVersion = PM_A11Y_MODULE_ABI_VERSION;
    if (abiVersion != PM_A11Y_MODULE_ABI_VERSION) return PM_MODULE_WRONG_VERSION;
    if (!table || tableSize != sizeof(PmA11yModule)) return PM_MODULE_BAD_ARGUMENT;
    std::memcpy(table, &kTable, sizeof kTable);
    return PM_MODULE_OK;
}
