// Fonts grouped by the shape they give a code: alike faces share a group, a face far from the
// others keeps its own, the count is capped, and a font without samples has none.
#include <gtest/gtest.h>

#include <vector>

#include "font_groups.h"

namespace {

// The shapes of fonts each drawn at two settings: a centre per font, the settings lying at
// +-spread about it in the first value.
std::vector<dicgen::FontShape> shapes(const std::vector<std::vector<double>> &centres,
                                      double spread) {
    std::vector<dicgen::FontShape> out;
    for (size_t f = 0; f < centres.size(); ++f) {
        if (centres[f].empty()) {
            out.resize(f + 1);
            continue;
        }
        for (double sign : {-1.0, 1.0}) {
            std::vector<double> v = centres[f];
            v[0] += sign * spread;
            dicgen::addToFontShape(&out, f, v.data(), v.size());
        }
    }
    for (auto &s : out) dicgen::finishFontShape(&s);
    return out;
}

TEST(DicgenFontGroups, GroupsByShape) {
    struct Case {
        const char *what;
        std::vector<std::vector<double>> centres;
        double spread;
        int32_t maxGroups;
        std::vector<int32_t> groups;
    };
    const Case cases[] = {
        {"alike faces share one group", {{10, 10}, {10, 10.5}, {10.4, 10}}, 2, 3, {0, 0, 0}},
        {"a far face keeps its own", {{10, 10}, {10, 10.5}, {40, 10}}, 2, 3, {0, 0, 1}},
        {"two far pairs", {{0, 0}, {50, 0}, {0.5, 0}, {50, 1}}, 2, 3, {0, 1, 0, 1}},
        {"capped: the nearest merge first",
         {{0, 0}, {40, 0}, {60, 0}, {100, 0}, {104, 0}},
         1,
         3,
         {0, 1, 1, 2, 2}},
        {"one group at most", {{0, 0}, {90, 0}}, 1, 1, {0, 0}},
        {"a font without samples has none", {{0, 0}, {}, {1, 0}}, 2, 3, {0, -1, 0}},
    };
    for (const Case &c : cases) {
        const auto s = shapes(c.centres, c.spread);
        EXPECT_EQ(dicgen::groupFonts(s, c.maxGroups), c.groups) << c.what;
    }
}

TEST(DicgenFontGroups, ShapeHoldsMeanCountAndScatter) {
    std::vector<dicgen::FontShape> s;
    const double a[] = {1, 4}, b[] = {3, 8};
    dicgen::addToFontShape(&s, 1, a, 2);
    dicgen::addToFontShape(&s, 1, b, 2);
    for (auto &shape : s) dicgen::finishFontShape(&shape);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].count, 0u);
    EXPECT_EQ(s[1].count, 2u);
    EXPECT_EQ(s[1].mean, (std::vector<double>{2, 6}));
    EXPECT_DOUBLE_EQ(s[1].scatter, 1 + 4 + 1 + 4);
}

}  // namespace
