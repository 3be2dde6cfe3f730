// The text path: code page 437 conversion, "~" mnemonic texts as the
// painter measures and draws them, line breaking, and font presentation
// parameter strings ("8.Helv", "9.Helv Bold").
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "controls/text_layout.h"
#include "gfx/cp437.h"
#include "gfx/font.h"
#include "gfx/framebuffer.h"
#include "gfx/painter.h"
#include "gfx/region.h"
#include "res/mnemonic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)pm::gfx::cp437ToUtf8(text);
    (void)pm::res::mnemonicOf(text);
    auto& fonts = pm::gfx::FontCache::instance();
    (void)fonts.fromPresParam(text);
    const pm::gfx::Font& font = fonts.systemFont();
    (void)pm::gfx::mnemonicTextWidth(text, font);
    (void)pm::firstLine(text);
    const int width = size ? data[0] : 0;
    for (const auto& line : pm::wrapText(text, font, width, true)) (void)pm::lineWidth(line, font, true);

    static pm::gfx::Framebuffer fb(64, 24);
    pm::gfx::Painter painter(fb, {0, 0}, pm::gfx::Region(fb.bounds()));
    painter.drawMnemonicText(-8, 16, text, font, pm::gfx::Color{0});
    return 0;
}
