#include "core/screen.h"

namespace pm {

HPS Screen::createPS(HWND hwnd, LONG windowHeight, gfx::Point origin, const gfx::Region& clip, bool fromBeginPaint) {
    const HPS h = nextPS_++;
    PresentationSpace ps;
    ps.hwnd = hwnd;
    ps.fromBeginPaint = fromBeginPaint;
    ps.height = windowHeight;
    ps.painter = std::make_unique<gfx::Painter>(framebuffer_, origin, clip);
    spaces_.emplace(h, std::move(ps));
    return h;
}

PresentationSpace* Screen::ps(HPS hps) {
    auto it = spaces_.find(hps);
    return it == spaces_.end() ? nullptr : &it->second;
}

void Screen::present(Backend& backend) {
    if (changed_.empty()) return;
    backend.present(framebuffer_, changed_);
    changed_.clear();
}

}  // namespace pm
