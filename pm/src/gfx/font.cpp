/*
 * Builds fonts that either hold every glyph from the start or render each one lazily through a
 * GlyphSource. glyph() checks a per-glyph ready flag with acquire ordering; render() takes the
 * mutex, checks the flag again, stores the glyph and then publishes the flag with release
 * ordering. renderedCount_ tracks how many glyphs are ready, for the glyph cache.
 */
#include "gfx/font.h"

#include <cmath>
#include <utility>

namespace pm::gfx {

namespace {
uint32_t nextSerial() {
    static std::atomic<uint32_t> last{0};
    // Only uniqueness matters, so relaxed ordering is enough; the first serial handed out is 1.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

Font::Font(std::string description, int pixelSize, FontMetrics metrics, std::vector<Glyph> glyphs)
    : description_(std::move(description)),
      serial_(nextSerial()),
      pixelSize_(pixelSize),
      metrics_(metrics),
      glyphs_(std::move(glyphs)) {
    // Pads to 256 blank glyphs (or cuts longer input), so every byte indexes a slot.
    glyphs_.resize(kGlyphCount);
    for (auto& ready : ready_) ready.store(true, std::memory_order_relaxed);
    renderedCount_.store(kGlyphCount, std::memory_order_relaxed);
}

Font::Font(std::string description, int pixelSize, FontMetrics metrics, std::unique_ptr<GlyphSource> source,
           std::vector<Glyph> glyphs, const std::vector<bool>& rendered)
    : description_(std::move(description)),
      serial_(nextSerial()),
      pixelSize_(pixelSize),
      metrics_(metrics),
      glyphs_(std::move(glyphs)),
      source_(std::move(source)) {
    glyphs_.resize(kGlyphCount);
    int count = 0;
    for (int i = 0; i < kGlyphCount; ++i) {
        // Without a source nothing could render a glyph later, so every slot counts as ready;
        // `rendered` shorter than 256 leaves the rest to render.
        const bool ready = !source_ || (i < static_cast<int>(rendered.size()) && rendered[i]);
        ready_[i].store(ready, std::memory_order_relaxed);
        count += ready ? 1 : 0;
    }
    renderedCount_.store(count, std::memory_order_relaxed);
}

void Font::render(uint8_t cp437) const {
    std::lock_guard lock(renderMutex_);
    // Two threads that both saw the flag false render the glyph only once.
    if (ready_[cp437].load(std::memory_order_relaxed)) return;
    glyphs_[cp437] = source_->render(cp437);
    ready_[cp437].store(true, std::memory_order_release);
    renderedCount_.fetch_add(1, std::memory_order_release);
}

bool Font::keepable() const {
    std::lock_guard lock(renderMutex_);
    return source_ && !source_->failed();
}

int Font::textWidth(std::string_view cp437) const {
    int width = 0;
    for (char c : cp437) width += charWidth(static_cast<uint8_t>(c));
    return width;
}

// 96/72 = 4/3, rounded: 9 pt gives 12 px, 10 pt gives 13.33, so 13 px.
int pointsToPixels(int pointSize) {
    return static_cast<int>(std::lround(pointSize * 96.0 / 72.0));
}

}  // namespace pm::gfx
