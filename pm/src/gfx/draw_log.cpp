/*
 * Records painting as operations and decides how much of a dirty area is cheaper to send as them
 * than as pixels. fill() and text() append to ops_ in drawing order, and fill() also grows
 * covered_, while pixels() grows raw_ with whatever was drawn some other way. replayable() is
 * covered_ minus raw_; worthReplaying() weighs estimated request bytes against four bytes a pixel,
 * and replay() redraws the operations through Painter. clear() starts the log afresh once the
 * surface has been shown.
 */
#include "gfx/draw_log.h"

#include "gfx/painter.h"

namespace pm::gfx {

namespace {
// Smaller fills (edges, underlines, dots) are still repeated, but their
// pixels are left to images: keeping track of every one-pixel line would
// cost more than it saves.
constexpr int kCoveringArea = 64;
}  // namespace

// raw_ is left alone: pixels drawn elsewhere still count after giving up, and replayable() stays
// empty until clear().
void DrawLog::giveUp() {
    ops_.clear();
    ops_.shrink_to_fit();
    covered_.clear();
    givenUp_ = true;
}

void DrawLog::fill(const Rect& clipped, Color c) {
    if (givenUp_ || clipped.empty()) return;
    // Only a same-coloured Fill directly before merges, so a Run drawn in between still splits
    // fills and keeps the drawing order.
    if (!ops_.empty())
        if (auto* last = std::get_if<Fill>(&ops_.back()); last && last->color == c) {
            last->rects.push_back(clipped);
            last->bounds = last->bounds.united(clipped);
            // For example, an 8x8 fill (64 pixels) is tracked, but a 1x63 line is not.
            if (clipped.width() * clipped.height() >= kCoveringArea) covered_.add(clipped);
            return;
        }
    // Merged fills add no operation, so only a new one can reach the limit, and it throws the
    // whole log away.
    if (ops_.size() >= kMaxOps) return giveUp();
    ops_.emplace_back(Fill{c, {clipped}, clipped});
    if (clipped.width() * clipped.height() >= kCoveringArea) covered_.add(clipped);
}

void DrawLog::text(int x, int baseline, std::string_view cp437, const Font& font, Color c, const Region& clip) {
    if (givenUp_ || cp437.empty()) return;
    Rect inked;
    int pen = x;
    for (char ch : cp437) {
        const Glyph& g = font.glyph(static_cast<uint8_t>(ch));
        // For example, a glyph with left 1 and top 10, at pen 5 and baseline 20, inks the box
        // whose top-left is (6, 10).
        if (g.width > 0 && g.height > 0) inked = inked.united(Rect::ofSize(pen + g.left, baseline - g.top, g.width, g.height));
        pen += g.advance;
    }
    if (inked.empty()) return;
    Region within = clip.intersected(inked);
    if (within.empty()) return;
    if (ops_.size() >= kMaxOps) return giveUp();
    const Rect bounds = within.bounds();
    // When the clip cuts nothing off, the stored clip is left empty and replay clips to bounds
    // alone.
    const bool whole = within.rects().size() == 1 && bounds == inked;
    ops_.emplace_back(Run{&font, c, x, baseline, std::string(cp437), bounds, whole ? Region() : std::move(within)});
}

void DrawLog::pixels(const Rect& r) {
    if (!r.empty()) raw_.add(r);
}

void DrawLog::clear() {
    ops_.clear();
    covered_.clear();
    raw_.clear();
    givenUp_ = false;
}

Region DrawLog::replayable() const {
    if (givenUp_) return {};
    Region r = covered_;
    r.subtract(raw_);
    return r;
}

Region DrawLog::worthReplaying(const Region& dirty) const {
    if (dirty.empty() || ops_.empty()) return {};
    Region q = replayable();
    // This takes dirty's bounding rectangle rather than dirty itself, so q may hold replayable
    // pixels between dirty's rectangles.
    q.intersect(dirty.bounds());
    if (q.empty()) return {};
    // Bytes as a display server's requests carry them: a clip, then a
    // request for each fill and each run of glyphs.
    const Rect within = q.bounds();
    // For example, a q of one rectangle and one fill of two rectangles come to 12 + 8 + 20 + 16 =
    // 56 bytes, against 400 for 10x10 pixels.
    size_t ops = 12 + 8 * q.rects().size();
    for (const Op& op : ops_) {
        if (!boundsOf(op).intersects(within)) continue;
        if (const auto* f = std::get_if<Fill>(&op)) {
            ops += 20 + 8 * f->rects.size();
        } else {
            const Run& run = std::get<Run>(op);
            ops += 36 + run.codes.size() + (run.clip.empty() ? 0 : 12 + 8 * run.clip.rects().size());
        }
    }
    Region shown = dirty;
    shown.intersect(q);
    size_t pixels = 0;
    for (const Rect& r : shown.rects()) pixels += 4 * static_cast<size_t>(r.width()) * static_cast<size_t>(r.height());
    // A tie goes to pixels.
    return ops < pixels ? q : Region();
}

Rect DrawLog::boundsOf(const Op& op) {
    return std::visit([](const auto& o) { return o.bounds; }, op);
}

void DrawLog::replay(Framebuffer& target, const Region& area) const {
    const Rect within = area.bounds();
    // Operations run in recorded order, so a later one paints over an earlier one just as it did
    // the first time.
    for (const Op& op : ops_) {
        if (!boundsOf(op).intersects(within)) continue;
        if (const auto* f = std::get_if<Fill>(&op)) {
            Painter p(target, {0, 0}, area);
            for (const Rect& r : f->rects) p.fillRect(r, f->color);
        } else {
            const Run& run = std::get<Run>(op);
            Region clip = area;
            if (run.clip.empty())
                clip.intersect(run.bounds);
            else
                clip.intersect(run.clip);
            Painter(target, {0, 0}, std::move(clip)).drawText(run.x, run.baseline, run.codes, *run.font, run.color);
        }
    }
}

}  // namespace pm::gfx
