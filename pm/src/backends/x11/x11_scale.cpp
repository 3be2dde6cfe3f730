/*
 * Chooses an integer scale for the screen: from Xft.dpi in the resource text when it parses, else
 * from the pixel size over the physical size when that gives a plausible DPI, else 1; the result
 * is then lowered until the screen holds at least 320x240 scaled pixels.
 */
#include "backends/x11/x11_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pm::x11 {

namespace {
std::string_view trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}
}  // namespace

std::optional<double> xftDpi(std::string_view resources) {
    std::optional<double> dpi;
    while (!resources.empty()) {
        const size_t eol = resources.find('\n');
        const std::string_view line = resources.substr(0, eol);
        resources = eol == std::string_view::npos ? std::string_view{} : resources.substr(eol + 1);
        const size_t colon = line.find(':');
        // The key is compared after trimming; the value must parse whole, so "144" gives 144 and
        // "144dpi" gives none, and a bad later line clears an earlier good one.
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != "Xft.dpi") continue;
        const std::string_view value = trimmed(line.substr(colon + 1));
        double v = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        // The last setting wins, as in the resource database.
        dpi = ec == std::errc{} && end == value.data() + value.size() && std::isfinite(v) && v > 0
                  ? std::optional<double>(v)
                  : std::nullopt;
    }
    return dpi;
}

int scaleForDpi(double dpi) {
    if (!(dpi > 0)) return 1;
    // Rounds up from a quarter below each step: 144 dpi gives 1.75, scale 1; 168 gives 2.0, scale
    // 2. The result lies in 1 to 64.
    return static_cast<int>(std::clamp(std::floor(dpi / 96.0 + 0.25), 1.0, 64.0));
}

int screenScale(std::string_view resources, int widthPx, int heightPx, int widthMm, int heightMm) {
    int scale = 1;
    if (auto dpi = xftDpi(resources)) {
        scale = scaleForDpi(*dpi);
    } else if (widthMm > 0 && heightMm > 0) {
        // Diagonal pixels over diagonal inches, e.g. 3840x2160 on 600x340 mm gives about 162 dpi,
        // scale 1.
        const double dpi = std::hypot(widthPx, heightPx) * 25.4 / std::hypot(widthMm, heightMm);
        // Servers that know no size make one up; beyond these it is no screen.
        if (dpi >= 30 && dpi <= 600) scale = scaleForDpi(dpi);
    }
    // E.g. scale 4 on 1280x720 is cut to 3, since 720 / 240 = 3; never below 1.
    return std::max(1, std::min({scale, widthPx / 320, heightPx / 240}));
}

}  // namespace pm::x11
