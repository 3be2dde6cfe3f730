// Presenting: each top-level window's surface into the X window that shows
// it.  At scale 1 a surface lives in memory shared with the server, which
// reads the window's pixels straight from it.  At a larger scale each
// dirty part is first enlarged into a shared staging buffer of that part's
// size.  A server on another machine, which cannot see our memory, gets the
// pixels inside the requests.  On a screen that holds pixels in another
// layout (16 or 30 bits) the pixels are converted on the way, as they are
// enlarged.
#pragma once

#include <xcb/shm.h>

#include <cstddef>
#include <cstdint>
#include <map>

#include "backends/x11/x11_connection.h"
#include "backends/x11/x11_pixel_format.h"
#include "gfx/framebuffer.h"

namespace pm::x11 {

class Presenter {
public:
    explicit Presenter(Connection& c) : c_(c) {}
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // After the connection is open; shm: the server shares our memory;
    // format: how the screen holds a pixel.
    void start(bool shm, const PixelFormat& format = {});
    // Whether the server reads our pixels from shared memory: false until
    // a segment has been attached, and for good once one could not be.
    bool sharesMemory() const { return shm_ && attached_; }
    // Places a surface in shared memory; false leaves it to the caller.
    bool provideFramebuffer(gfx::Framebuffer& fb, int width, int height);

    // Shows the part `dirty` of `fb` (PM pixels) in the X window xid, whose
    // top-left corner shows the point `window` of fb.  The sequence number
    // of the last request it took, 0 for none.
    unsigned put(xcb_window_t xid, const gfx::Framebuffer& fb, gfx::Point window, const gfx::Rect& dirty);
    // Moves the pixels of `source` (PM pixels of the window) by dx, dy on
    // the server.  Where the server has no pixels to copy from, it sends a
    // GraphicsExposure for the place they should have gone.  The sequence
    // number of the request.
    unsigned copy(xcb_window_t xid, const gfx::Rect& source, int dx, int dy);

private:
    struct Segment {
        xcb_shm_seg_t seg = 0;
        uint8_t* addr = nullptr;
        size_t size = 0;
    };
    bool attach(size_t bytes, Segment& out);
    void release(Segment& s);
    uint8_t* stage(size_t bytes, size_t& offset);
    void enlarge(const gfx::Framebuffer& fb, const gfx::Rect& r, int rows, uint8_t* out) const;
    // Each answers the sequence number of its last request, 0 when it sent none.
    unsigned putStaged(xcb_window_t xid, const gfx::Framebuffer& fb, const gfx::Rect& r, int16_t dx, int16_t dy);
    unsigned putInRequests(xcb_window_t xid, const gfx::Framebuffer& fb, const gfx::Rect& r, int16_t dx, int16_t dy);

    Connection& c_;
    xcb_gcontext_t gc_ = 0;
    xcb_gcontext_t copyGc_ = 0;  // with graphics exposures
    bool shm_ = false;
    bool attached_ = false;
    PixelFormat format_;
    std::map<const uint32_t*, xcb_shm_seg_t> surfaces_;  // shared surfaces by their pixels
    Segment staging_;
    size_t stagingUsed_ = 0;   // bytes the server may still be reading
};

}  // namespace pm::x11
