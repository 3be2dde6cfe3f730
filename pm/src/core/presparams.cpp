/*
 * Looks up presentation parameters on a window or up its parent chain, and decodes the stored
 * bytes as a colour or a font name.
 */
#include "core/presparams.h"

namespace pm {

const std::vector<unsigned char>* findPresParam(const Window* w, ULONG id, bool inherit) {
    for (; w; w = inherit ? w->parent : nullptr) {
        auto it = w->presParams.find(id);
        if (it != w->presParams.end()) return &it->second;
    }
    return nullptr;
}

std::optional<gfx::Color> presColor(const Window* w, ULONG id, bool inherit) {
    const auto* v = findPresParam(w, id, inherit);
    // Fewer than three bytes cannot hold blue, green and red, so the value is ignored.
    if (!v || v->size() < 3) return std::nullopt;
    // Stored as an RGB value: blue, green, red, (zero) in memory order.
    return gfx::rgb((*v)[2], (*v)[1], (*v)[0]);
}

const gfx::Font& presFont(const Window* w) {
    if (const auto* v = findPresParam(w, PP_FONTNAMESIZE)) {
        std::string s(v->begin(), v->end());
        // The name ends at its first NUL byte; anything after it is dropped.
        if (auto nul = s.find('\0'); nul != std::string::npos) s.resize(nul);
        if (const gfx::Font* f = gfx::FontCache::instance().fromPresParam(s)) return *f;
    }
    return gfx::FontCache::instance().systemFont();
}

}  // namespace pm
