/*
 * Puts window pixels on the X server in one of three ways, chosen on each put: a surface placed in
 * a shared segment by provideFramebuffer goes with one shared-memory put that reads the surface
 * itself; otherwise, while shared memory works, the dirty part is enlarged and converted into the
 * staging segment and put from there; otherwise it is enlarged into a local buffer and sent inside
 * PutImage requests cut to the server's limit. start must run first, since it creates both
 * graphics contexts and sets the format every path reads. A failed attach clears shm_, so later
 * puts go by requests.
 */
#include "backends/x11/x11_present.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace pm::x11 {

Presenter::~Presenter() {
    // Without a connection there is nothing on the server to free; shared surfaces are not freed
    // here but by the callback each was given in provideFramebuffer.
    if (!c_.conn) return;
    release(staging_);
    if (gc_) xcb_free_gc(c_.conn, gc_);
    if (copyGc_) xcb_free_gc(c_.conn, copyGc_);
}

void Presenter::start(bool shm, const PixelFormat& format) {
    shm_ = shm;
    format_ = format;
    gc_ = xcb_generate_id(c_.conn);
    uint32_t noExposures = 0;
    // Puts draw with exposures off so they raise no events; copyGc_ has them on so a copy reports
    // the places it had no pixels to copy from.
    xcb_create_gc(c_.conn, gc_, c_.screen->root, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    copyGc_ = xcb_generate_id(c_.conn);
    uint32_t exposures = 1;
    xcb_create_gc(c_.conn, copyGc_, c_.screen->root, XCB_GC_GRAPHICS_EXPOSURES, &exposures);
}

unsigned Presenter::copy(xcb_window_t xid, const gfx::Rect& source, int dx, int dy) {
    if (source.empty()) return 0;
    const int s = c_.scale;
    // Every coordinate is in PM pixels and is multiplied by the scale, e.g. at scale 2 a 30x20
    // source at (10,5) moved by (0,-5) copies a 60x40 area from (20,10) to (20,0).
    return xcb_copy_area(c_.conn, xid, xid, copyGc_, static_cast<int16_t>(source.x0 * s),
                         static_cast<int16_t>(source.y0 * s), static_cast<int16_t>((source.x0 + dx) * s),
                         static_cast<int16_t>((source.y0 + dy) * s), static_cast<uint16_t>(source.width() * s),
                         static_cast<uint16_t>(source.height() * s))
        .sequence;
}

// Makes a private segment, maps it here, then asks the server to attach it and waits for the
// answer; any failure clears shm_ for good and answers false, with nothing left allocated.
bool Presenter::attach(size_t bytes, Segment& out) {
    if (!shm_) return false;
    // At least 4 bytes are asked for, so a request for zero bytes still gets a segment.
    const int id = shmget(IPC_PRIVATE, std::max<size_t>(bytes, 4), IPC_CREAT | 0600);
    if (id < 0) return shm_ = false;
    void* addr = shmat(id, nullptr, 0);
    if (addr == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return shm_ = false;
    }
    const xcb_shm_seg_t seg = xcb_generate_id(c_.conn);
    // The checked request makes the round trip that shows whether the server could attach; the
    // error it returns belongs to the caller and is freed below.
    xcb_generic_error_t* err = xcb_request_check(c_.conn, xcb_shm_attach_checked(c_.conn, seg, id, 0));
    // Marked for removal now: the segment goes when both sides detach.
    shmctl(id, IPC_RMID, nullptr);
    if (err) {
        // A server on another machine cannot see our memory.
        std::free(err);
        shmdt(addr);
        return shm_ = false;
    }
    // size records the bytes asked for, not the 4 the segment may have been rounded up to.
    out = {seg, static_cast<uint8_t*>(addr), bytes};
    attached_ = true;
    return true;
}

void Presenter::release(Segment& s) {
    if (!s.addr) return;
    // The server keeps its own mapping until it has carried out the detach,
    // which comes after every put that reads the segment.
    xcb_shm_detach(c_.conn, s.seg);
    shmdt(s.addr);
    // Reset so a second release does nothing and stage sees size 0 and attaches afresh.
    s = {};
}

bool Presenter::provideFramebuffer(gfx::Framebuffer& fb, int width, int height) {
    // At a larger scale, or in another pixel format, the server never reads
    // a surface itself.
    if (c_.scale != 1 || !format_.native()) return false;
    Segment s;
    // The surface is width x height 32-bit pixels; surfaces_ maps its address to the segment so
    // put can recognise it, and the callback undoes both.
    if (!attach(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, s)) return false;
    auto* pixels = reinterpret_cast<uint32_t*>(s.addr);
    surfaces_[pixels] = s.seg;
    // s is captured by value, and mutable lets release clear that copy.
    fb.attach(width, height, pixels, [this, s](uint32_t* p) mutable {
        surfaces_.erase(p);
        release(s);
    });
    return true;
}

unsigned Presenter::put(xcb_window_t xid, const gfx::Framebuffer& fb, gfx::Point window, const gfx::Rect& dirty) {
    const gfx::Rect r = dirty.intersected(fb.bounds());
    if (r.empty()) return 0;
    const int s = c_.scale;
    // Where r lands in the X window, e.g. with window at (100,50) and r.x0 = 120 at scale 2, dx =
    // 40.
    const auto dx = static_cast<int16_t>((r.x0 - window.x) * s), dy = static_cast<int16_t>((r.y0 - window.y) * s);
    if (auto seg = surfaces_.find(fb.pixels()); seg != surfaces_.end()) {
        return xcb_shm_put_image(c_.conn, xid, gc_, static_cast<uint16_t>(fb.width()),
                                 static_cast<uint16_t>(fb.height()), static_cast<uint16_t>(r.x0),
                                 static_cast<uint16_t>(r.y0), static_cast<uint16_t>(r.width()),
                                 static_cast<uint16_t>(r.height()), dx, dy, static_cast<uint8_t>(format_.depth()),
                                 XCB_IMAGE_FORMAT_Z_PIXMAP, 0, seg->second, 0)
            .sequence;
    }
    unsigned seq = 0;
    // Two checks rather than else: putStaged can fail to attach, which clears shm_, and then this
    // same call still sends the part by requests.
    if (shm_) seq = putStaged(xid, fb, r, dx, dy);
    if (!shm_) seq = putInRequests(xid, fb, r, dx, dy);
    return seq;
}

// `rows` rows of r from fb, each pixel scale x scale times, in the screen's
// pixel format.
void Presenter::enlarge(const gfx::Framebuffer& fb, const gfx::Rect& r, int rows, uint8_t* out) const {
    const int s = c_.scale;
    // Each source row is converted or copied once into the first of its s output rows, w bytes
    // each, padded as rowBytes says.
    const size_t w = format_.rowBytes(r.width() * s);
    for (int y = 0; y < rows; ++y) {
        const uint32_t* src = fb.pixels() + static_cast<size_t>(r.y0 + y) * static_cast<size_t>(fb.width()) + r.x0;
        uint8_t* row = out + static_cast<size_t>(y) * static_cast<size_t>(s) * w;
        if (!format_.native())
            format_.convertRow(src, r.width(), s, row);
        else if (s == 1)
            std::memcpy(row, src, w);
        else
            for (int x = 0; x < r.width(); ++x)
                std::fill_n(reinterpret_cast<uint32_t*>(row) + static_cast<size_t>(x) * static_cast<size_t>(s), s, src[x]);
        // At scale 2, output row 2y is filled and row 2y+1 copied from it.
        for (int k = 1; k < s; ++k) std::memcpy(row + static_cast<size_t>(k) * w, row, w);
    }
}

// Room for `bytes` in the staging segment, at `offset`.  Parts are laid one
// after another; only when the segment is full does it wait for the server
// to have read what is there, and it grows to the largest part asked for.
uint8_t* Presenter::stage(size_t bytes, size_t& offset) {
    // Rounded up to a multiple of 64, e.g. 100 to 128, so every part's offset stays a multiple of
    // 64.
    bytes = (bytes + 63) & ~size_t{63};
    if (stagingUsed_ + bytes > staging_.size && stagingUsed_ > 0) {
        // A part larger than the whole segment needs no wait: the segment is released and replaced
        // below, and the server keeps the old mapping until it has read it.
        if (bytes <= staging_.size) c_.sync();
        stagingUsed_ = 0;
    }
    if (bytes > staging_.size) {
        release(staging_);
        if (!attach(bytes, staging_)) return nullptr;
    }
    offset = stagingUsed_;
    stagingUsed_ += bytes;
    return staging_.addr + offset;
}

unsigned Presenter::putStaged(xcb_window_t xid, const gfx::Framebuffer& fb, const gfx::Rect& r, int16_t dx,
                              int16_t dy) {
    const int s = c_.scale;
    const auto w = static_cast<uint16_t>(r.width() * s), h = static_cast<uint16_t>(r.height() * s);
    size_t offset = 0;
    uint8_t* p = stage(format_.rowBytes(w) * h, offset);
    // Room could not be had, which has cleared shm_; put then sends by requests.
    if (!p) return 0;
    enlarge(fb, r, r.height(), p);
    return xcb_shm_put_image(c_.conn, xid, gc_, w, h, 0, 0, w, h, dx, dy, static_cast<uint8_t>(format_.depth()),
                             XCB_IMAGE_FORMAT_Z_PIXMAP, 0, staging_.seg, static_cast<uint32_t>(offset))
        .sequence;
}

// Rows enlarged and copied out, in requests the server accepts.
unsigned Presenter::putInRequests(xcb_window_t xid, const gfx::Framebuffer& fb, const gfx::Rect& r, int16_t dx,
                                  int16_t dy) {
    const int s = c_.scale;
    // One source row becomes s output rows, so this is the bytes of one source row once enlarged.
    const size_t rowBytes = format_.rowBytes(r.width() * s) * static_cast<size_t>(s);
    // The maximum request length is counted in 4-byte units; 64 bytes are kept for the request's
    // head. E.g. 65535 units give 262076 bytes; a 800-pixel row of 4-byte pixels at scale 2 takes
    // 12800, so 20 source rows go per request.
    const size_t maxBytes = static_cast<size_t>(xcb_get_maximum_request_length(c_.conn)) * 4 - 64;
    // At least one row per request, even when a row alone passes the limit.
    const int rowsPerRequest = std::max<int>(1, static_cast<int>(maxBytes / rowBytes));
    std::vector<uint8_t> buf;
    unsigned seq = 0;
    for (int y = r.y0; y < r.y1; y += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, r.y1 - y);
        buf.resize(static_cast<size_t>(rows) * rowBytes);
        enlarge(fb, {r.x0, y, r.x1, y + rows}, rows, buf.data());
        // Each request lands below the last, by the source rows already sent times the scale.
        seq = xcb_put_image(c_.conn, XCB_IMAGE_FORMAT_Z_PIXMAP, xid, gc_, static_cast<uint16_t>(r.width() * s),
                            static_cast<uint16_t>(rows * s), dx, static_cast<int16_t>(dy + (y - r.y0) * s), 0,
                            static_cast<uint8_t>(format_.depth()), static_cast<uint32_t>(buf.size()), buf.data())
                  .sequence;
    }
    return seq;
}

}  // namespace pm::x11
