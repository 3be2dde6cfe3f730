// What painting did to one surface since it was last shown, kept as the
// operations a display server can repeat on its side: solid fills and runs
// of glyphs, in the order they were drawn (surface coordinates).  Sending a
// fill and a line of text costs a few dozen bytes where their pixels cost
// thousands.
//
// Where anything else drew (an image, a slanted line, pixels moved or kept
// from before), only the pixels will do.  A pixel under a fill that nothing
// else touched is decided by the operations alone, whatever the server held
// before: those pixels are replayable().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gfx/color.h"
#include "gfx/font.h"
#include "gfx/framebuffer.h"
#include "gfx/geometry.h"
#include "gfx/region.h"

namespace pm::gfx {

class DrawLog {
public:
    struct Fill {
        Color color;
        std::vector<Rect> rects;  // clipped already
        Rect bounds;
    };
    // Glyphs of one font in one colour, the first with its origin at x,
    // baseline, each next one its advance further on.
    struct Run {
        const Font* font;
        Color color;
        int x, baseline;
        std::string codes;  // code page 437
        Rect bounds;        // of the glyphs' pixels, clipped
        Region clip;        // within bounds; empty when nothing is cut off
    };
    using Op = std::variant<Fill, Run>;

    // Past this many operations the log gives up until it is cleared: a
    // surface painted over and over without being shown costs no memory.
    static constexpr size_t kMaxOps = 16384;

    void fill(const Rect& clipped, Color c);
    void text(int x, int baseline, std::string_view cp437, const Font& font, Color c, const Region& clip);
    // Pixels came from elsewhere in `r`.
    void pixels(const Rect& r);
    void clear();

    const std::vector<Op>& ops() const { return ops_; }
    bool givenUp() const { return givenUp_; }
    // The pixels the operations alone decide.
    Region replayable() const;
    // Of what is to be shown, `dirty`, the part better sent as operations:
    // the replayable pixels within its bounds (pixels shown already come out
    // the same), when the operations there take fewer bytes than the pixels
    // of dirty they stand for.  Empty when pixels are cheaper.
    Region worthReplaying(const Region& dirty) const;

    // Draws the operations again into `target`, inside `area` only.
    void replay(Framebuffer& target, const Region& area) const;

    static Rect boundsOf(const Op& op);

private:
    void giveUp();

    std::vector<Op> ops_;
    Region covered_;  // under fills large enough to keep track of
    Region raw_;
    bool givenUp_ = false;
};

}  // namespace pm::gfx
