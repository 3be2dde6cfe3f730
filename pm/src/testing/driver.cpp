/*
 * Runs a PM program on its own thread against a headless backend and lets a test feed and inspect
 * it. The two sides exchange everything through the shared HeadlessChannel under its mutex. Input
 * events and callables are queued, and the driver then blocks in waitIdle until pmIdle is set with
 * both queues empty, or until the program has finished. Queries about windows, pixels and timers
 * run on the program thread through run(), while host-side state is read straight from the
 * channel. The virtual clock moves only through advance.
 */
#include "pm/driver.h"

#include <cstring>

#include "backends/headless/headless_backend.h"
#include "help/instance.h"
#include "core/desktop.h"
#include "controls/dialog.h"
#include "controls/text_layout.h"
#include "core/class_handle.h"
#include "core/trace.h"
#include "gfx/font.h"
#include "gfx/png.h"
#include "host/host.h"
#include "res/dialog_template.h"
#include "res/resources.h"

namespace pm::testing {

// The desktop size goes into the channel, and every conversion below uses it to flip y between
// PM's bottom-left origin and the device's top-left origin.
Driver::Driver(int width, int height)
    : ch_(std::make_shared<HeadlessChannel>()), trace_(std::make_unique<Trace>()) {
    ch_->width = width;
    ch_->height = height;
}

Driver::~Driver() {
    if (thread_.joinable()) {
        // A running program is asked to quit through its own message loop; otherwise join would
        // wait on a main routine that never returns.
        if (!finished()) {
            // End the program the way the host would: quit its message loop.
            run([] {
                if (Desktop* d = Desktop::current()) d->post(0, WM_QUIT, 0, 0);
            });
        }
        thread_.join();
    }
    // The recorder dies with this driver, so it is uninstalled only if it is still the active one.
    if (Trace::active() == trace_.get()) Trace::install(nullptr);
    // The factory lambda holds a reference to this channel, so it is cleared here.
    setBackendFactory(nullptr);
    if (failHelpInstances_) help::failHelpInstancesForTesting(false);
}

void Driver::failDisplay() { ch_->failOpen = true; }

void Driver::failHelpInstances() {
    // The flag is remembered so that the destructor turns this global switch back off.
    help::failHelpInstancesForTesting(true);
    failHelpInstances_ = true;
}

void Driver::hostWindows(bool drawsFillsAndText) {
    ch_->hostWindows = true;
    ch_->replayDrawing = drawsFillsAndText;
}

std::vector<Driver::HostWindow> Driver::hostWindowList() const {
    std::lock_guard lock(ch_->mutex);
    std::vector<HostWindow> out;
    for (const TopLevel& t : ch_->topLevels.windows) {
        HostWindow w{};
        w.hwnd = t.hwnd;
        w.owner = t.owner;
        w.kind = static_cast<HostWindow::Kind>(t.kind);
        // Device rectangle (top-left origin) to PM desktop coordinates.
        w.rect = RECTL{t.rect.x0, ch_->height - t.rect.y1, t.rect.x1, ch_->height - t.rect.y0};
        w.showing = t.showing;
        w.minimized = t.minimized;
        w.modal = t.modal;
        w.title = t.title;
        out.push_back(std::move(w));
    }
    return out;
}

bool Driver::hostPointerGrab() const {
    std::lock_guard lock(ch_->mutex);
    return ch_->topLevels.pointerGrab;
}

std::vector<std::pair<HWND, unsigned>> Driver::hostMoveResizes() const {
    std::lock_guard lock(ch_->mutex);
    return {ch_->moveResizes.begin(), ch_->moveResizes.end()};
}

void Driver::hostMove(HWND topLevel, const RECTL& rect) {
    InputEvent e;
    e.type = InputEvent::Type::HostMove;
    e.window = topLevel;
    e.x = rect.xLeft;
    // The event carries the device top edge, height - yTop, plus the PM rect's width and height.
    e.y = ch_->height - rect.yTop;
    e.width = rect.xRight - rect.xLeft;
    e.height = rect.yTop - rect.yBottom;
    inject(e);
}

void Driver::hostActivate(HWND topLevel) {
    InputEvent e;
    e.type = InputEvent::Type::HostFocus;
    e.focused = true;
    e.window = topLevel;
    inject(e);
}

void Driver::hostExpose(HWND topLevel, const RECTL& rect) {
    // rect is relative to the window; screenRect supplies the window's origin. With a window at
    // yBottom 100, rect yTop 50 and height 480, e.y = 480 - 150 = 330.
    const RECTL r = screenRect(topLevel);
    InputEvent e;
    e.type = InputEvent::Type::Expose;
    e.window = topLevel;
    e.x = r.xLeft + rect.xLeft;
    e.y = ch_->height - (r.yBottom + rect.yTop);
    e.width = rect.xRight - rect.xLeft;
    e.height = rect.yTop - rect.yBottom;
    inject(e);
}

std::vector<Driver::Presented> Driver::takePresented() {
    std::vector<HeadlessChannel::Presented> raw;
    {
        std::lock_guard lock(ch_->mutex);
        // Swapping under the lock takes the presented list and empties it, so each entry is
        // reported once.
        raw.swap(ch_->presented);
    }
    std::vector<Presented> out;
    for (const auto& p : raw)
        out.push_back(
            {p.hwnd, RECTL{p.rect.x0, p.surfaceHeight - p.rect.y1, p.rect.x1, p.surfaceHeight - p.rect.y0}, p.drawn});
    return out;
}

void Driver::hostClose(HWND topLevel) {
    InputEvent e;
    e.type = InputEvent::Type::CloseRequest;
    e.window = topLevel;
    inject(e);
}

void Driver::hostRestore(HWND topLevel) {
    InputEvent e;
    e.type = InputEvent::Type::HostRestore;
    e.window = topLevel;
    inject(e);
}

void Driver::start(MainRoutine mainRoutine, std::vector<std::string> args) {
    auto ch = ch_;
    setBackendFactory([ch]() -> std::unique_ptr<Backend> { return std::make_unique<HeadlessBackend>(ch); });
    args_ = std::move(args);
    // The host name becomes argv[0]; the program thread builds argv from pointers into args_.
    args_.insert(args_.begin(), host::Host::current().name());
    started_ = true;
    // The thread captures this, so the destructor's join must happen before the driver goes away.
    thread_ = std::thread([this, mainRoutine] {
        std::vector<char*> argv;
        for (auto& a : args_) argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = mainRoutine(static_cast<int>(argv.size() - 1), argv.data());
        std::lock_guard lock(ch_->mutex);
        // exitCode_ and finished are written under the mutex, and the notify wakes any waitIdle.
        exitCode_ = rc;
        ch_->finished = true;
        ch_->cv.notify_all();
    });
    // start returns only once the program first goes idle or exits.
    waitIdle();
}

void Driver::waitIdle() const {
    std::unique_lock lock(ch_->mutex);
    ch_->cv.wait(lock, [&] {
        return ch_->finished || (ch_->pmIdle && ch_->events.empty() && ch_->calls.empty());
    });
}

// The clock moves in hops. Each hop stops at idleDeadline when that falls strictly between now and
// the target, so work due in between runs at its own time. With clock 0, advance(100) and a
// deadline at 30, the first hop lands on 30 and waits for idle, then it moves on. Each hop clears
// pmIdle and bumps generation to wake the program thread.
void Driver::advance(uint64_t ms) {
    waitIdle();
    uint64_t target;
    {
        std::lock_guard lock(ch_->mutex);
        target = ch_->clock + ms;
    }
    for (;;) {
        {
            std::lock_guard lock(ch_->mutex);
            if (ch_->finished) return;
            uint64_t next = target;
            if (ch_->idleDeadline && *ch_->idleDeadline > ch_->clock && *ch_->idleDeadline < target)
                next = *ch_->idleDeadline;
            // max keeps the clock from ever moving backwards.
            ch_->clock = std::max(ch_->clock, next);
            ch_->pmIdle = false;
            ++ch_->generation;
            ch_->cv.notify_all();
        }
        waitIdle();
        std::lock_guard lock(ch_->mutex);
        // The loop also ends when the program has finished, via the check above.
        if (ch_->clock >= target) return;
    }
}

uint64_t Driver::clock() const {
    std::lock_guard lock(ch_->mutex);
    return ch_->clock;
}

bool Driver::finished() const {
    std::lock_guard lock(ch_->mutex);
    return ch_->finished;
}

int Driver::join() {
    if (thread_.joinable()) thread_.join();
    return exitCode_;
}

void Driver::inject(const InputEvent& e) {
    {
        std::lock_guard lock(ch_->mutex);
        // After the program ends, events are dropped without waiting.
        if (ch_->finished) return;
        ch_->events.push_back(e);
        ch_->pmIdle = false;
        ch_->cv.notify_all();
    }
    waitIdle();
}

namespace {
InputEvent keyEvent(bool down, USHORT vk, uint8_t ch, USHORT mods) {
    InputEvent e;
    e.type = InputEvent::Type::Key;
    e.keyDown = down;
    e.vk = vk;
    e.ch = ch;
    e.modifiers = mods;
    return e;
}
}  // namespace

void Driver::keyDown(USHORT vk, USHORT modifiers) { inject(keyEvent(true, vk, 0, modifiers)); }
void Driver::keyUp(USHORT vk, USHORT modifiers) { inject(keyEvent(false, vk, 0, modifiers)); }

// Only these keys get a character code; every other key is sent with ch 0, as a press followed by
// a release.
void Driver::key(USHORT vk, USHORT modifiers) {
    uint8_t ch = 0;
    if (vk == VK_ENTER || vk == VK_NEWLINE) ch = '\r';
    if (vk == VK_ESC) ch = 0x1b;
    if (vk == VK_SPACE) ch = ' ';
    if (vk == VK_TAB) ch = '\t';
    if (vk == VK_BACKSPACE) ch = 8;
    inject(keyEvent(true, vk, ch, modifiers));
    inject(keyEvent(false, vk, ch, modifiers));
}

void Driver::chr(char c, USHORT modifiers) {
    // vk 0 with a character gives a pure character keystroke.
    inject(keyEvent(true, 0, static_cast<uint8_t>(c), modifiers));
    inject(keyEvent(false, 0, static_cast<uint8_t>(c), modifiers));
}

namespace {
InputEvent mouseEvent(InputEvent::Type t, int height, LONG x, LONG y, int button, uint64_t time) {
    InputEvent e;
    e.type = t;
    e.x = static_cast<int>(x);
    // Pixel rows are flipped with height - 1 - y, whereas edge rectangles elsewhere use height -
    // y. With height 480, y 0 becomes row 479.
    e.y = static_cast<int>(height - 1 - y);
    e.button = button;
    e.timeMs = time;
    return e;
}
}  // namespace

void Driver::mouseMove(LONG x, LONG y) {
    inject(mouseEvent(InputEvent::Type::MouseMove, ch_->height, x, y, 0, inputTime_));
}

void Driver::buttonDown(LONG x, LONG y, int button) {
    inputTime_ += 1000;  // far enough apart that separate clicks never pair up
    // A move is sent first, so the pointer is at the press point when the button goes down.
    inject(mouseEvent(InputEvent::Type::MouseMove, ch_->height, x, y, 0, inputTime_));
    inject(mouseEvent(InputEvent::Type::ButtonDown, ch_->height, x, y, button, inputTime_));
}

void Driver::buttonUp(LONG x, LONG y, int button) {
    // The release is stamped 50 ms after the press time set by buttonDown.
    inject(mouseEvent(InputEvent::Type::ButtonUp, ch_->height, x, y, button, inputTime_ + 50));
}

void Driver::click(LONG x, LONG y, int button) {
    buttonDown(x, y, button);
    buttonUp(x, y, button);
}

void Driver::doubleClick(LONG x, LONG y, int button) {
    click(x, y, button);
    // The second press comes 150 ms after the first press, with inputTime_ unchanged, so it pairs
    // with the first click. The next buttonDown still jumps 1000 ms ahead.
    inject(mouseEvent(InputEvent::Type::ButtonDown, ch_->height, x, y, button, inputTime_ + 150));
    inject(mouseEvent(InputEvent::Type::ButtonUp, ch_->height, x, y, button, inputTime_ + 200));
}

void Driver::wheel(LONG x, LONG y, int down, int right) {
    InputEvent e = mouseEvent(InputEvent::Type::Wheel, ch_->height, x, y, 0, inputTime_);
    e.wheelY = down;
    e.wheelX = right;
    inject(e);
}

void Driver::closeRequest() {
    InputEvent e;
    e.type = InputEvent::Type::CloseRequest;
    inject(e);
}

void Driver::workAreas(const std::vector<RECTL>& areas) {
    {
        std::lock_guard lock(ch_->mutex);
        ch_->workAreas.clear();
        for (const RECTL& r : areas)
            ch_->workAreas.push_back(gfx::Rect{static_cast<int>(r.xLeft), static_cast<int>(ch_->height - r.yTop),
                                               static_cast<int>(r.xRight), static_cast<int>(ch_->height - r.yBottom)});
    }
    if (!started_ || finished()) return;
    InputEvent e;
    e.type = InputEvent::Type::WorkAreas;
    inject(e);
}

void Driver::resizeDesktop(int width, int height) {
    InputEvent e;
    e.type = InputEvent::Type::Resize;
    e.width = width;
    e.height = height;
    {
        std::lock_guard lock(ch_->mutex);
        // The new size is written before the event is injected, so later y flips already use the
        // new height.
        ch_->width = width;
        ch_->height = height;
    }
    inject(e);
}

void Driver::hostPointerAt(LONG x, LONG y) {
    inject(mouseEvent(InputEvent::Type::PointerAt, ch_->height, x, y, 0, inputTime_));
}

void Driver::hostGrabLost() {
    InputEvent e;
    e.type = InputEvent::Type::GrabLost;
    inject(e);
}

void Driver::hostFocus(bool focused) {
    InputEvent e;
    e.type = InputEvent::Type::HostFocus;
    e.focused = focused;
    inject(e);
}

// The callable runs on the program thread. Because waitIdle also needs the calls queue empty, the
// callers below can capture locals by reference. After the program has finished, f never runs and
// the results keep their defaults.
void Driver::run(const std::function<void()>& f) const {
    {
        std::lock_guard lock(ch_->mutex);
        if (ch_->finished) return;
        ch_->calls.push_back(f);
        ch_->pmIdle = false;
        ch_->cv.notify_all();
    }
    waitIdle();
}

HWND Driver::findWindow(const std::string& title) const {
    HWND found = 0;
    run([&] {
        Desktop* d = Desktop::current();
        if (!d) return;
        auto& tops = d->root().children;
        // The scan runs from the end of the top-level list, so the last visible window with that
        // title wins; the result is 0 when there is none.
        for (auto it = tops.rbegin(); it != tops.rend(); ++it)
            if ((*it)->visible() && (*it)->text == title) {
                found = (*it)->hwnd;
                return;
            }
    });
    return found;
}

HWND Driver::child(HWND parent, ULONG id) const {
    HWND h = 0;
    run([&] { h = WinWindowFromID(parent, id); });
    return h;
}

std::string Driver::text(HWND hwnd) const {
    std::string s;
    run([&] {
        if (Desktop* d = Desktop::current())
            if (Window* w = d->window(hwnd)) s = w->text;
    });
    return s;
}

RECTL Driver::screenRect(HWND hwnd) const {
    RECTL r{0, 0, 0, 0};
    run([&] {
        Desktop* d = Desktop::current();
        Window* w = d ? d->window(hwnd) : nullptr;
        if (!w) return;
        POINTL o = d->screenOrigin(*w);
        // The result is in PM desktop coordinates; it stays all zeros for an unknown window.
        r = RECTL{o.x, o.y, o.x + w->cx, o.y + w->cy};
    });
    return r;
}

bool Driver::showing(HWND hwnd) const {
    bool s = false;
    run([&] {
        Desktop* d = Desktop::current();
        Window* w = d ? d->window(hwnd) : nullptr;
        s = w && d->isShowing(w);
    });
    return s;
}

HWND Driver::activeWindow() const {
    HWND h = 0;
    run([&] {
        if (Desktop* d = Desktop::current()) h = d->active();
    });
    return h;
}

HWND Driver::focusWindow() const {
    HWND h = 0;
    run([&] {
        if (Desktop* d = Desktop::current()) h = d->focus();
    });
    return h;
}

uint32_t Driver::pixel(LONG x, LONG y) const {
    uint32_t c = 0;
    run([&] {
        Desktop* d = Desktop::current();
        if (!d) return;
        gfx::Point p = d->toDevice(POINTL{x, y});
        // Points off the desktop read as 0.
        if (p.x >= 0 && p.y >= 0 && p.x < d->width() && p.y < d->height())
            c = d->shownPixel(p);
    });
    return c;
}

std::vector<uint32_t> Driver::pixels(const RECTL& r) const {
    std::vector<uint32_t> v;
    run([&] {
        Desktop* d = Desktop::current();
        if (!d) return;
        // Rows run from yTop - 1 down to yBottom, each left to right, so the vector reads like an
        // image. Rect 0,0,2,2 yields (0,1), (1,1), (0,0), (1,0).
        for (LONG y = r.yTop - 1; y >= r.yBottom; --y)
            for (LONG x = r.xLeft; x < r.xRight; ++x) {
                gfx::Point p = d->toDevice(POINTL{x, y});
                const bool inside = p.x >= 0 && p.y >= 0 && p.x < d->width() && p.y < d->height();
                v.push_back(inside ? d->shownPixel(p) : 0);
            }
    });
    return v;
}

std::pair<int, int> Driver::surfaceSize(HWND topLevel) const {
    std::pair<int, int> size{0, 0};
    run([&] {
        Desktop* d = Desktop::current();
        if (const gfx::Framebuffer* s = d ? d->screen().findSurface(topLevel) : nullptr) size = {s->width(), s->height()};
    });
    return size;
}

uint32_t Driver::surfacePixel(HWND topLevel, LONG x, LONG y) const {
    uint32_t c = 0;
    run([&] {
        Desktop* d = Desktop::current();
        if (const gfx::Framebuffer* s = d ? d->screen().findSurface(topLevel) : nullptr)
            c = s->pixel(static_cast<int>(x), s->height() - 1 - static_cast<int>(y));
    });
    return c;
}

std::vector<uint32_t> Driver::surfacePixels(HWND topLevel) const {
    std::vector<uint32_t> out;
    run([&] {
        Desktop* d = Desktop::current();
        if (const gfx::Framebuffer* s = d ? d->screen().findSurface(topLevel) : nullptr)
            out.assign(s->pixels(), s->pixels() + static_cast<size_t>(s->width()) * static_cast<size_t>(s->height()));
    });
    // The top byte (alpha) is masked off, so tests compare colour only; this happens after run, on
    // the test thread.
    for (uint32_t& c : out) c &= 0xFFFFFF;
    return out;
}

std::vector<uint32_t> Driver::hostPixels(HWND topLevel) const {
    std::vector<uint32_t> out;
    {
        std::lock_guard lock(ch_->mutex);
        // The host-shown framebuffers are read directly from the channel, not through the program
        // thread.
        auto it = ch_->shown.find(topLevel);
        if (it != ch_->shown.end()) {
            const gfx::Framebuffer& fb = *it->second;
            out.assign(fb.pixels(), fb.pixels() + static_cast<size_t>(fb.width()) * static_cast<size_t>(fb.height()));
        }
    }
    for (uint32_t& c : out) c &= 0xFFFFFF;
    return out;
}

bool Driver::snapshot(const std::string& pngPath) const {
    bool ok = false;
    run([&] {
        Desktop* d = Desktop::current();
        if (!d) return;
        // Without host windows the screen framebuffer is written as-is; with them, the shown image
        // is composed pixel by pixel.
        if (!d->hostWindows()) {
            ok = gfx::writePng(d->screen().framebuffer(), pngPath);
            return;
        }
        gfx::Framebuffer shown(d->width(), d->height());
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) shown.setPixel(x, y, d->shownPixel({x, y}));
        ok = gfx::writePng(shown, pngPath);
    });
    return ok;
}

size_t Driver::windowCount() const {
    size_t n = 0;
    run([&] {
        Desktop* d = Desktop::current();
        if (!d) return;
        std::vector<Window*> stack{&d->root()};
        while (!stack.empty()) {
            Window* w = stack.back();
            stack.pop_back();
            ++n;
            for (Window* c : w->children) stack.push_back(c);
        }
        // This runs only when a desktop exists, so with none the count stays 0.
        --n;  // the desktop itself
    });
    return n;
}

std::vector<HWND> Driver::topLevelWindows() const {
    std::vector<HWND> v;
    run([&] {
        if (Desktop* d = Desktop::current())
            for (Window* w : d->root().children)
                if (w->visible()) v.push_back(w->hwnd);
    });
    return v;
}

void Driver::failWindowCreations(int count) {
    run([count] {
        if (Desktop* d = Desktop::current()) d->failNextCreations(count);
    });
}

std::vector<std::pair<HWND, ULONG>> Driver::timers() const {
    std::vector<std::pair<HWND, ULONG>> v;
    run([&] {
        if (Desktop* d = Desktop::current())
            for (const auto& t : d->queue().timers()) v.emplace_back(t.hwnd, t.id);
    });
    return v;
}

void Driver::traceOn(bool on) {
    Trace* recorder = on ? trace_.get() : nullptr;
    // Before start there is no program thread, so the recorder is installed here; afterwards it is
    // installed on the program thread.
    if (!started_) {
        Trace::install(recorder);
        return;
    }
    run([recorder] { Trace::install(recorder); });
}

std::vector<TraceEntry> Driver::trace() const {
    std::vector<TraceEntry> v;
    // With no program thread running, the recorder is read directly, since run would do nothing.
    if (!started_ || finished()) return trace_->entries();
    run([&] { v = trace_->entries(); });
    return v;
}

std::vector<std::string> Driver::calls() const {
    std::vector<std::string> names;
    for (const auto& e : trace())
        if (e.kind == TraceEntry::Kind::Call) names.push_back(e.name);
    return names;
}

void Driver::clearTrace() {
    // Same reasoning as trace(): without a running program, clear directly.
    if (!started_ || finished()) {
        trace_->clear();
        return;
    }
    run([this] { trace_->clear(); });
}

std::vector<unsigned long> Driver::alarms() const {
    std::lock_guard lock(ch_->mutex);
    return ch_->alarms;
}

std::string Driver::hostTitle() const {
    std::lock_guard lock(ch_->mutex);
    return ch_->title;
}

namespace {
// The fields that a template item and a DialogItem share, one way or the other.
template <typename To, typename From>
void copyItemFields(To& to, const From& from) {
    // Both types use the same field names, so one template copies in either direction.
    to.style = from.style;
    to.x = from.x;
    to.y = from.y;
    to.cx = from.cx;
    to.cy = from.cy;
    to.id = from.id;
    to.text = from.text;
}

res::DialogItemTemplate toTemplate(const DialogItem& item) {
    res::DialogItemTemplate t{};
    // A predefined class handle is stored as its numeric class code; any other class goes by name,
    // from cls or else className.
    if (isPredefinedClass(item.cls))
        t.classCode = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item.cls));
    else
        t.className = item.cls ? item.cls : item.className;
    copyItemFields(t, item);
    if (item.frameFlags)
        for (int i = 0; i < 4; ++i) t.ctlData.push_back(static_cast<uint8_t>(item.frameFlags >> (8 * i)));
    for (const DialogItem& c : item.children) t.children.push_back(toTemplate(c));
    return t;
}

DialogItem fromTemplate(const res::DialogItemTemplate& t) {
    DialogItem item;
    // classCode 0 marks a class given by name.
    if (t.classCode)
        item.cls = reinterpret_cast<PCSZ>(static_cast<uintptr_t>(t.classCode));
    else
        item.className = t.className;
    copyItemFields(item, t);
    // At most four ctlData bytes are folded back into frameFlags, low byte first; fewer bytes
    // leave the high bytes zero.
    for (size_t i = 0; i < std::min<size_t>(t.ctlData.size(), 4); ++i)
        item.frameFlags |= static_cast<ULONG>(t.ctlData[i]) << (8 * i);
    for (const auto& c : t.children) item.children.push_back(fromTemplate(c));
    return item;
}
}  // namespace

std::optional<DialogItem> programDialog(ULONG id) {
    // The result is nullopt when the program has no such dialog resource or its bytes fail to
    // parse.
    auto bytes = res::findResource(res::RT_DIALOG, static_cast<uint16_t>(id));
    if (!bytes) return std::nullopt;
    auto tpl = res::parseDialog(*bytes);
    if (!tpl) return std::nullopt;
    return fromTemplate(*tpl);
}

HWND loadDialog(HWND parent, HWND owner, PFNWP proc, const DialogItem& tpl, PVOID createParams) {
    return loadDialogFromTemplate(parent, owner, proc, toTemplate(tpl), createParams);
}

LONG dialogUnitsToPixelsX(LONG du) { return pm::dialogUnitsToPixelsX(du); }
LONG dialogUnitsToPixelsY(LONG du) { return pm::dialogUnitsToPixelsY(du); }

std::vector<std::string> wrapSystemText(const std::string& text, int width) {
    // Lines are wrapped to width using the system font's metrics.
    return wrapText(text, gfx::FontCache::instance().systemFont(), width);
}

int systemTextWidth(const std::string& text) { return gfx::FontCache::instance().systemFont().textWidth(text); }

int titleTextWidth(const std::string& text) { return gfx::FontCache::instance().titleFont().textWidth(text); }

}  // namespace pm::testing
