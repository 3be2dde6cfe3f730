/*
 * Checks Rect arithmetic, and checks every Region edit against a plain boolean bitmap over a 24 x
 * 24 grid. Each step is applied both to a Region and to the model, and expectMatches then demands
 * that the region's rects be non-empty and disjoint and cover exactly the model's pixels. Steps
 * come from a table of edge cases and from seeded random sequences. Further tests use regions as
 * operands, query and translate them, and check that strips coalesce.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "gfx/geometry.h"
#include "gfx/region.h"

namespace pm::gfx {
namespace {

TEST(GfxRect, BasicAlgebra) {
    const Rect a{0, 0, 10, 10};
    const Rect b{5, 5, 15, 20};
    EXPECT_EQ(a.intersected(b), (Rect{5, 5, 10, 10}));
    EXPECT_EQ(a.united(b), (Rect{0, 0, 15, 20}));
    EXPECT_TRUE(a.intersects(b));
    // Rects are half-open, so sharing the edge x = 10 is no overlap.
    EXPECT_FALSE(a.intersects(Rect{10, 0, 20, 10}));  // touching edges do not overlap
    EXPECT_TRUE(a.intersected(Rect{10, 0, 20, 10}).empty());
    // Zero width makes {3,3,3,9} empty.
    EXPECT_EQ((Rect{3, 3, 3, 9}).united(b), b);  // empty operand ignored
    EXPECT_EQ(b.united(Rect{}), b);
    EXPECT_FALSE(a.intersects(Rect{2, 2, 2, 8}));  // empty never intersects
    EXPECT_TRUE(a.contains({9, 9}));
    EXPECT_FALSE(a.contains({10, 9}));
    EXPECT_EQ(a.inflated(-1), (Rect{1, 1, 9, 9}));
    // Shrinking a 10 x 10 rect by 5 on each side leaves {5,5,5,5}, which is empty.
    EXPECT_TRUE(a.inflated(-5).empty());
    EXPECT_EQ(a.translated(-2, 3), (Rect{-2, 3, 8, 13}));
    // ofSize takes x, y, width and height: 4 + 6 = 10 and 5 + 7 = 12.
    EXPECT_EQ(Rect::ofSize(4, 5, 6, 7), (Rect{4, 5, 10, 12}));
}

// A reference model: a plain bitmap over a small grid.
constexpr int kGrid = 24;
using Bits = std::array<std::array<bool, kGrid>, kGrid>;

// Checks the region's rects are non-empty, pairwise disjoint and cover
// exactly the model's pixels.
void expectMatches(const Region& region, const Bits& model) {
    // Marks each covered pixel to catch overlapping rects; a rect reaching outside the grid fails
    // before it is used as an index.
    Bits covered{};
    for (const Rect& r : region.rects()) {
        ASSERT_FALSE(r.empty());
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) {
                ASSERT_TRUE(x >= 0 && y >= 0 && x < kGrid && y < kGrid) << x << "," << y;
                ASSERT_FALSE(covered[y][x]) << "rects overlap at " << x << "," << y;
                covered[y][x] = true;
            }
    }
    Rect bounds;
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) {
            ASSERT_EQ(covered[y][x], model[y][x]) << "pixel " << x << "," << y;
            EXPECT_EQ(region.contains({x, y}), model[y][x]);
            // Bounds are built from unit rects. The default Rect starts empty, and united ignores
            // an empty operand, as BasicAlgebra shows.
            if (model[y][x]) bounds = bounds.united({x, y, x + 1, y + 1});
        }
    EXPECT_EQ(region.bounds(), bounds);
    // An empty model gives empty bounds, so empty() must agree.
    EXPECT_EQ(region.empty(), bounds.empty());
}

enum class Op { Add, Subtract, Intersect };
struct Step {
    Op op;
    Rect r;
};
struct Case {
    const char* name;
    std::vector<Step> steps;
};

// Applies the step pixel by pixel through Rect::contains, so the model keeps the same half-open
// rule.
Bits applyToModel(const Bits& model, const Step& s) {
    Bits out = model;
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) {
            const bool inside = s.r.contains({x, y});
            switch (s.op) {
                case Op::Add: out[y][x] = model[y][x] || inside; break;
                case Op::Subtract: out[y][x] = model[y][x] && !inside; break;
                case Op::Intersect: out[y][x] = model[y][x] && inside; break;
            }
        }
    return out;
}

void applyTo(Region& region, const Step& s) {
    switch (s.op) {
        case Op::Add: region.add(s.r); break;
        case Op::Subtract: region.subtract(s.r); break;
        case Op::Intersect: region.intersect(s.r); break;
    }
}

TEST(GfxRegion, TableOfCases) {
    const std::vector<Case> cases = {
        {"hole in the middle", {{Op::Add, {2, 2, 12, 12}}, {Op::Subtract, {5, 5, 8, 8}}}},
        {"subtract across the top edge", {{Op::Add, {2, 2, 12, 12}}, {Op::Subtract, {0, 0, 20, 4}}}},
        {"subtract a corner", {{Op::Add, {2, 2, 12, 12}}, {Op::Subtract, {10, 10, 20, 20}}}},
        {"subtract everything", {{Op::Add, {2, 2, 12, 12}}, {Op::Subtract, {0, 0, 24, 24}}}},
        {"subtract disjoint", {{Op::Add, {2, 2, 6, 6}}, {Op::Subtract, {10, 10, 12, 12}}}},
        {"subtract empty", {{Op::Add, {2, 2, 6, 6}}, {Op::Subtract, {3, 3, 3, 9}}}},
        {"overlapping union", {{Op::Add, {2, 2, 10, 10}}, {Op::Add, {6, 6, 14, 14}}}},
        {"union contained", {{Op::Add, {2, 2, 10, 10}}, {Op::Add, {4, 4, 6, 6}}}},
        {"union containing", {{Op::Add, {4, 4, 6, 6}}, {Op::Add, {2, 2, 10, 10}}}},
        {"cross", {{Op::Add, {8, 0, 12, 20}}, {Op::Add, {0, 8, 20, 12}}}},
        {"add empty", {{Op::Add, {2, 2, 5, 5}}, {Op::Add, {7, 7, 7, 12}}}},
        {"adjacent rects", {{Op::Add, {0, 0, 5, 5}}, {Op::Add, {5, 0, 10, 5}}, {Op::Add, {0, 5, 10, 10}}}},
        {"ring then fill", {{Op::Add, {0, 0, 20, 20}}, {Op::Subtract, {4, 4, 16, 16}}, {Op::Add, {2, 2, 18, 18}}}},
        {"intersect partly", {{Op::Add, {0, 0, 10, 10}}, {Op::Add, {12, 12, 20, 20}}, {Op::Intersect, {5, 5, 15, 15}}}},
        {"intersect outside", {{Op::Add, {0, 0, 10, 10}}, {Op::Intersect, {12, 12, 20, 20}}}},
        {"intersect with empty", {{Op::Add, {0, 0, 10, 10}}, {Op::Intersect, {5, 5, 5, 5}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Region region;
        Bits model{};
        for (const Step& s : c.steps) {
            applyTo(region, s);
            model = applyToModel(model, s);
        }
        expectMatches(region, model);
    }
}

TEST(GfxRegion, RandomEditsMatchBitmapModel) {
    // Fixed seed, so failures repeat.
    std::mt19937 rng(1234);
    // Values run from 0 to kGrid inclusive, so a rect can reach the grid's far edge, and equal
    // ends give empty rects.
    std::uniform_int_distribution<int> coord(0, kGrid);
    std::uniform_int_distribution<int> op(0, 9);
    for (int round = 0; round < 40; ++round) {
        Region region;
        Bits model{};
        for (int i = 0; i < 25; ++i) {
            int x0 = coord(rng), x1 = coord(rng), y0 = coord(rng), y1 = coord(rng);
            if (x0 > x1) std::swap(x0, x1);
            if (y0 > y1) std::swap(y0, y1);
            const int k = op(rng);
            // k from 0 to 4 adds, 5 to 8 subtracts and 9 intersects: half, four tenths and one
            // tenth of the steps.
            const Step s{k < 5 ? Op::Add : k < 9 ? Op::Subtract : Op::Intersect, {x0, y0, x1, y1}};
            applyTo(region, s);
            model = applyToModel(model, s);
        }
        // Only the final state is checked, after all 25 edits.
        SCOPED_TRACE(round);
        expectMatches(region, model);
    }
}

TEST(GfxRegion, RegionOperands) {
    Region a({0, 0, 10, 10});
    a.subtract(Rect{3, 3, 6, 6});
    Region b({5, 0, 15, 4});
    b.add(Rect{0, 8, 2, 20});

    Region sum = a;
    sum.add(b);
    Region product = a;
    product.intersect(b);
    Region difference = a;
    difference.subtract(b);

    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) {
            const bool inA = a.contains({x, y}), inB = b.contains({x, y});
            EXPECT_EQ(sum.contains({x, y}), inA || inB);
            EXPECT_EQ(product.contains({x, y}), inA && inB);
            EXPECT_EQ(difference.contains({x, y}), inA && !inB);
        }

    Region self = a;
    // Each operation with itself as operand: adding or intersecting keeps the same pixels, and
    // subtracting empties the region.
    self.add(self);
    self.intersect(self);
    EXPECT_EQ(self.bounds(), a.bounds());
    self.subtract(self);
    EXPECT_TRUE(self.empty());
}

TEST(GfxRegion, QueriesAndTranslate) {
    Region r({0, 0, 4, 4});
    r.add(Rect{10, 10, 12, 12});
    EXPECT_TRUE(r.intersects({3, 3, 5, 5}));
    // {4,4,10,10} only touches corners of both rects, so nothing overlaps.
    EXPECT_FALSE(r.intersects({4, 4, 10, 10}));
    // Clipping to {2,2,11,11} leaves {2,2,4,4} and {10,10,11,11}, whose bounds are the clip
    // itself.
    EXPECT_EQ(r.intersected({2, 2, 11, 11}).bounds(), (Rect{2, 2, 11, 11}));
    EXPECT_EQ(r.rects().size(), 2u);  // the source is untouched

    r.translate(5, -2);
    // The bounds {0,0,12,12} moved by (5,-2).
    EXPECT_EQ(r.bounds(), (Rect{5, -2, 17, 10}));
    EXPECT_TRUE(r.contains({5, -2}));
    EXPECT_FALSE(r.contains({4, -2}));

    // A zero-width rect makes an empty region.
    EXPECT_TRUE(Region(Rect{5, 5, 5, 9}).empty());
    r.clear();
    EXPECT_TRUE(r.empty());
    EXPECT_TRUE(r.bounds().empty());
}

TEST(GfxRegion, CoalescesSoRepeatedEditsStaySmall) {
    // Painting a window strip by strip must not leave one rect per strip.
    Region r;
    // A hundred one-pixel strips of width 50 coalesce into the single rect {0,0,50,100}.
    for (int y = 0; y < 100; ++y) r.add(Rect{0, y, 50, y + 1});
    EXPECT_EQ(r.rects().size(), 1u);
    r.subtract(Rect{10, 10, 20, 20});
    // Cutting a hole splits the rect; filling it again must merge the pieces back into one.
    r.add(Rect{10, 10, 20, 20});
    EXPECT_EQ(r.rects().size(), 1u);
}

}  // namespace
}  // namespace pm::gfx
