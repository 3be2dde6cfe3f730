/*
 * Draws a draw log's fills and text runs on the server with RENDER instead of sending their
 * pixels. replay first takes, once, the answers start asked for and gives up unless the version
 * has solid fills and the window format matches PM's 0x00RRGGBB; it then keeps one picture per
 * window, resends the clip only when it changes, sends fills as FillRectangles cut to the area's
 * bounds, and sends text as CompositeGlyphs8 over a solid-colour picture. Each font's glyphs are
 * uploaded lazily, once each, into a glyph set keyed by the font's serial. Pictures, solids and
 * glyph sets stay on the server until forget, the solid cap, or destruction.
 */
#include "backends/x11/x11_render.h"

#include <algorithm>
#include <cstring>

namespace pm::x11 {

namespace {
// A bound on the colours kept as solid pictures on the server: a program
// that draws text in ever new colours starts afresh instead of growing.
constexpr size_t kMaxSolids = 256;
// Glyphs in one element of a CompositeGlyphs8 request (255 switches sets).
constexpr size_t kGlyphsPerElement = 254;

// The head of one element of glyphs in a CompositeGlyphs request.
struct GlyphElement {
    // The number of glyph bytes following this head, at most 254.
    uint8_t count;
    uint8_t pad[3];
    int16_t dx, dy;
};
// Eight bytes on the wire: count, three pad bytes, then dx and dy; the glyph bytes follow, padded
// to four.
static_assert(sizeof(GlyphElement) == 8);

// Widens 8 bits to 16 so 0 stays 0 and 255 becomes 65535, e.g. 0x80 becomes 0x8080.
uint16_t channel16(uint8_t v) { return static_cast<uint16_t>(v * 257); }

xcb_rectangle_t toX(const gfx::Rect& r) {
    return {static_cast<int16_t>(r.x0), static_cast<int16_t>(r.y0), static_cast<uint16_t>(r.width()),
            static_cast<uint16_t>(r.height())};
}
}  // namespace

Render::~Render() {
    if (!c_.conn) return;
    // Frees every window picture, solid colour and glyph set still held.
    for (auto& [xid, pic] : pictures_) xcb_render_free_picture(c_.conn, pic);
    for (auto& [color, pic] : solids_) xcb_render_free_picture(c_.conn, pic);
    for (auto& [serial, f] : fonts_) xcb_render_free_glyph_set(c_.conn, f.set);
}

void Render::start(bool wanted) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_.conn, &xcb_render_id);
    // With RENDER absent or not wanted, state_ stays Unusable, so wanted() answers false and
    // replay draws nothing.
    wanted_ = wanted && ext && ext->present;
    if (!wanted_) return;
    // Both questions go out now; their replies are read in ready, the first time replay needs
    // them.
    versionCookie_ = xcb_render_query_version(c_.conn, 0, 11);
    formatsCookie_ = xcb_render_query_pict_formats(c_.conn);
    state_ = State::Asking;
}

size_t Render::maxRequestBytes() const {
    // Request length is counted in 4-byte units; 64 bytes are kept for the request head.
    return static_cast<size_t>(xcb_get_maximum_request_length(c_.conn)) * 4 - 64;
}

// The answers asked for at the start, taken when first needed.
bool Render::ready() {
    // Only the first call after start reads the replies; state_ is set to Unusable before reading,
    // so every early return below leaves RENDER off for good.
    if (state_ != State::Asking) return state_ == State::Usable;
    state_ = State::Unusable;
    Reply<xcb_render_query_version_reply_t> version{xcb_render_query_version_reply(c_.conn, versionCookie_, nullptr)};
    Reply<xcb_render_query_pict_formats_reply_t> formats{
        xcb_render_query_pict_formats_reply(c_.conn, formatsCookie_, nullptr)};
    // Solid fills came with 0.10.
    if (!version || !formats || (version->major_version == 0 && version->minor_version < 10)) return false;
    for (auto s = xcb_render_query_pict_formats_screens_iterator(formats.get()); s.rem; xcb_render_pictscreen_next(&s))
        for (auto d = xcb_render_pictscreen_depths_iterator(s.data); d.rem; xcb_render_pictdepth_next(&d))
            for (auto v = xcb_render_pictdepth_visuals_iterator(d.data); v.rem; xcb_render_pictvisual_next(&v))
                if (v.data->visual == c_.screen->root_visual) windowFormat_ = v.data->format;
    bool windowIsOurs = false;
    for (auto f = xcb_render_query_pict_formats_formats_iterator(formats.get()); f.rem;
         xcb_render_pictforminfo_next(&f)) {
        const xcb_render_pictforminfo_t& i = *f.data;
        if (i.type != XCB_RENDER_PICT_TYPE_DIRECT) continue;
        const xcb_render_directformat_t& d = i.direct;
        if (i.depth == 8 && d.alpha_mask == 0xff && d.alpha_shift == 0 && !d.red_mask && !d.green_mask &&
            !d.blue_mask)
            alphaFormat_ = i.id;
        if (i.id == windowFormat_)
            windowIsOurs = d.red_shift == 16 && d.red_mask == 0xff && d.green_shift == 8 && d.green_mask == 0xff &&
                           d.blue_shift == 0 && d.blue_mask == 0xff;
    }
    if (!windowFormat_ || !alphaFormat_ || !windowIsOurs) return false;
    state_ = State::Usable;
    return true;
}

xcb_render_picture_t Render::pictureOf(xcb_window_t xid) {
    auto it = pictures_.find(xid);
    if (it != pictures_.end()) return it->second;
    const xcb_render_picture_t pic = xcb_generate_id(c_.conn);
    // A picture with no attributes, made on first use and kept until forget.
    xcb_render_create_picture(c_.conn, pic, xid, windowFormat_, 0, nullptr);
    pictures_.emplace(xid, pic);
    return pic;
}

void Render::forget(xcb_window_t xid) {
    auto it = pictures_.find(xid);
    if (it == pictures_.end()) return;
    xcb_render_free_picture(c_.conn, it->second);
    // A freed picture's id may come back for another picture, which must not be taken as already
    // clipped.
    if (lastClipped_ == it->second) lastClipped_ = 0;
    pictures_.erase(it);
}

xcb_render_picture_t Render::solid(gfx::Color c) {
    auto it = solids_.find(c);
    if (it != solids_.end()) return it->second;
    // At 256 colours a new one frees them all and starts again, rather than growing.
    if (solids_.size() >= kMaxSolids) {
        for (auto& [color, pic] : solids_) xcb_render_free_picture(c_.conn, pic);
        solids_.clear();
    }
    const xcb_render_picture_t pic = xcb_generate_id(c_.conn);
    xcb_render_create_solid_fill(c_.conn, pic,
                                 {channel16(gfx::red(c)), channel16(gfx::green(c)), channel16(gfx::blue(c)), 0xffff});
    solids_.emplace(c, pic);
    return pic;
}

// The glyph set of `font`, holding every glyph of `codes` once this returns.
xcb_render_glyphset_t Render::glyphs(const gfx::Font& font, const std::string& codes) {
    // operator[] makes the entry on first use; sent has one flag per byte code.
    FontGlyphs& f = fonts_[font.serial()];
    if (!f.set) {
        f.set = xcb_generate_id(c_.conn);
        xcb_render_create_glyph_set(c_.conn, f.set, alphaFormat_);
        f.sent.assign(gfx::Font::kGlyphCount, false);
    }
    std::vector<uint32_t> ids;
    std::vector<xcb_render_glyphinfo_t> infos;
    std::vector<uint8_t> data;
    auto flush = [&] {
        if (ids.empty()) return;
        xcb_render_add_glyphs(c_.conn, f.set, static_cast<uint32_t>(ids.size()), ids.data(), infos.data(),
                              static_cast<uint32_t>(data.size()), data.data());
        ids.clear();
        infos.clear();
        data.clear();
    };
    const size_t limit = maxRequestBytes();
    for (char ch : codes) {
        const auto code = static_cast<uint8_t>(ch);
        if (f.sent[code]) continue;
        // Marked before the size check, so a glyph too large to send is not tried again.
        f.sent[code] = true;
        const gfx::Glyph& g = font.glyph(code);
        const bool inked = g.width > 0 && g.height > 0;
        // Rows are padded to 4 bytes, e.g. a 7x12 glyph takes pitch 8 and 96 bytes.
        const size_t pitch = inked ? (static_cast<size_t>(g.width) + 3) & ~size_t{3} : 0;
        const size_t bytes = inked ? pitch * static_cast<size_t>(g.height) : 0;
        if (16 + bytes > limit) continue;  // no glyph is this large; it would draw nothing
        // The AddGlyphs size so far: a 12-byte head, 16 bytes per queued glyph (id plus info), the
        // image bytes, plus this glyph's 16 and bytes; past the limit the queue is sent first.
        if (12 + ids.size() * 16 + data.size() + 16 + bytes > limit) flush();
        ids.push_back(code);
        // Glyphs without ink still get a zero-size entry, so their advance moves the pen; -left
        // and top place the image relative to the glyph origin.
        infos.push_back({static_cast<uint16_t>(inked ? g.width : 0), static_cast<uint16_t>(inked ? g.height : 0),
                         static_cast<int16_t>(-g.left), static_cast<int16_t>(g.top),
                         static_cast<int16_t>(g.advance), 0});
        const size_t at = data.size();
        data.resize(at + bytes, 0);
        // Copied row by row into the padded rows; the padding stays zero.
        for (int y = 0; inked && y < g.height; ++y)
            std::memcpy(data.data() + at + static_cast<size_t>(y) * pitch,
                        g.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(g.width),
                        static_cast<size_t>(g.width));
    }
    flush();
    return f.set;
}

void Render::clipTo(xcb_render_picture_t pic, const gfx::Region& clip) {
    std::vector<xcb_rectangle_t> rects;
    rects.reserve(clip.rects().size());
    for (const gfx::Rect& r : clip.rects()) rects.push_back(toX(r));
    const auto same = [](const xcb_rectangle_t& a, const xcb_rectangle_t& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    // Skips the request when the same picture already has exactly these rectangles, as happens
    // when runs switch between the area and their own clips.
    if (pic == lastClipped_ && std::equal(rects.begin(), rects.end(), clip_.begin(), clip_.end(), same)) return;
    xcb_render_set_picture_clip_rectangles(c_.conn, pic, 0, 0, static_cast<uint32_t>(rects.size()), rects.data());
    lastClipped_ = pic;
    clip_ = std::move(rects);
}

void Render::fill(xcb_render_picture_t pic, const gfx::DrawLog::Fill& f, const gfx::Rect& within) {
    const xcb_render_color_t color{channel16(gfx::red(f.color)), channel16(gfx::green(f.color)),
                                   channel16(gfx::blue(f.color)), 0xffff};
    // A 20-byte head, then 8 bytes per rectangle.
    const size_t perRequest = (maxRequestBytes() - 20) / sizeof(xcb_rectangle_t);
    std::vector<xcb_rectangle_t> rects;
    auto flush = [&] {
        if (rects.empty()) return;
        // sent_ keeps the last request's sequence for replay to answer.
        sent_ = xcb_render_fill_rectangles(c_.conn, XCB_RENDER_PICT_OP_SRC, pic, color,
                                           static_cast<uint32_t>(rects.size()), rects.data())
                    .sequence;
        rects.clear();
    };
    for (const gfx::Rect& r : f.rects) {
        if (!r.intersects(within)) continue;
        // Cut to the area's bounding box; the clip set by replay trims to the area's exact shape.
        rects.push_back(toX(r.intersected(within)));
        if (rects.size() == perRequest) flush();
    }
    flush();
}

void Render::text(xcb_render_picture_t pic, const gfx::DrawLog::Run& run) {
    const xcb_render_glyphset_t set = glyphs(*run.font, run.codes);
    const xcb_render_picture_t source = solid(run.color);
    // Elements of up to 254 glyphs; the first of each request starts at
    // its glyph's origin, the others go on from where the last one ended.
    const size_t perRequest = std::max<size_t>(1, (maxRequestBytes() - 28) / (8 + kGlyphsPerElement + 2)) *
                              kGlyphsPerElement;
    std::vector<uint8_t> cmds;
    int pen = run.x;
    for (size_t start = 0; start < run.codes.size(); start += perRequest) {
        const size_t end = std::min(run.codes.size(), start + perRequest);
        cmds.clear();
        for (size_t at = start; at < end; at += kGlyphsPerElement) {
            const size_t n = std::min(kGlyphsPerElement, end - at);
            GlyphElement head{};
            head.count = static_cast<uint8_t>(n);
            // Only each request's first element carries the pen and baseline; later ones go on
            // from where the previous ended.
            head.dx = static_cast<int16_t>(at == start ? pen : 0);
            head.dy = static_cast<int16_t>(at == start ? run.baseline : 0);
            const size_t offset = cmds.size();
            // Glyph bytes are padded to a multiple of four with zeros.
            cmds.resize(offset + sizeof head + ((n + 3) & ~size_t{3}), 0);
            std::memcpy(cmds.data() + offset, &head, sizeof head);
            std::memcpy(cmds.data() + offset + sizeof head, run.codes.data() + at, n);
        }
        sent_ = xcb_render_composite_glyphs_8(c_.conn, XCB_RENDER_PICT_OP_OVER, source, pic, 0, set, 0, 0,
                                              static_cast<uint32_t>(cmds.size()), cmds.data())
                    .sequence;
        // The pen is moved past this request's glyphs so the next request starts at the right
        // absolute x.
        for (size_t i = start; i < end; ++i) pen += run.font->glyph(static_cast<uint8_t>(run.codes[i])).advance;
    }
}

unsigned Render::replay(xcb_window_t xid, const gfx::DrawLog& log, const gfx::Region& area) {
    // With an empty area or RENDER not usable, nothing is drawn and 0 is answered.
    if (area.empty() || !ready()) return 0;
    // A clip that cannot fit in one SetPictureClipRectangles request (12-byte head) is not drawn
    // either; the caller puts pixels instead.
    if (area.rects().size() > (maxRequestBytes() - 12) / sizeof(xcb_rectangle_t)) return 0;
    // Reset so the answer reflects only requests sent by this replay.
    sent_ = 0;
    const xcb_render_picture_t pic = pictureOf(xid);
    const gfx::Rect within = area.bounds();
    clipTo(pic, area);
    bool clippedToArea = true;  // else to a run's own clip within it
    for (const gfx::DrawLog::Op& op : log.ops()) {
        if (!gfx::DrawLog::boundsOf(op).intersects(within)) continue;
        const auto* run = std::get_if<gfx::DrawLog::Run>(&op);
        // A run with its own clip is drawn through the area and that clip; the next op without one
        // sets the area's clip again before it draws.
        if (run && !run->clip.empty()) {
            gfx::Region clip = area;
            clip.intersect(run->clip);
            if (clip.empty()) continue;
            clipTo(pic, clip);
            clippedToArea = false;
        } else if (!clippedToArea) {
            clipTo(pic, area);
            clippedToArea = true;
        }
        if (run)
            text(pic, *run);
        else
            fill(pic, std::get<gfx::DrawLog::Fill>(op), within);
    }
    // Nothing of the log fell inside: the area is not drawn, and the
    // caller must put its pixels.
    return sent_;
}

}  // namespace pm::x11
