/*
 * Checks how a partly filled sprite is cut into a polygon and how the characters of texts and
 * files are gathered for the font, all without a window. The fill test turns the polygon for a
 * method, side and amount into an area and a mean corner, which together show how much is filled
 * and where. The glyph tests feed texts, raw bytes and files in and read membership, ranges and
 * counts back. No glyph set is shared between tests, so they can run in any order.
 */
#include "platform/ui/SpriteFill.h"
#include "platform/ui/UiGlyphSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace rh {
namespace {

// Sums the cross products of neighbouring corners (the shoelace formula) and halves the total. The
// sign depends on the winding, so the caller takes the absolute value. For the triangle (0,0),
// (1,0), (1,1) the terms are 0, 1 and 0, which gives an area of 0.5.
float Area(const std::vector<Vector2>& polygon) {
    float twice = 0.0f;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vector2 a = polygon[i];
        // The modulo joins the last corner back to the first; without that edge the outline would
        // stay open and the area be wrong.
        const Vector2 b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice * 0.5f;
}

// The plain average of the corners, not the centre of area; that is enough to tell one side of the
// sprite from the other. It divides by the corner count, so the polygon must not be empty.
Vector2 Mean(const std::vector<Vector2>& polygon) {
    Vector2 sum(0.0f);
    for (const Vector2& point : polygon) {
        sum += point;
    }
    return sum / static_cast<float>(polygon.size());
}

TEST(SpriteFillTest, FilledAreaAndSideFollowMethodAmountAndInversion) {
    struct Case {
        SpriteFillMethod method;
        bool invert;
        float amount;
        float area;
        /// Where the filled part lies: the mean of its corners, checked on the axis that tells the sides apart.
        int axis;
        float side_below; // the mean on that axis is below this...
        float side_above; // ...and above this
    };
    constexpr SpriteFillMethod H = SpriteFillMethod::Horizontal;
    constexpr SpriteFillMethod V = SpriteFillMethod::Vertical;
    constexpr SpriteFillMethod R90 = SpriteFillMethod::Radial90;
    constexpr SpriteFillMethod R180 = SpriteFillMethod::Radial180;
    constexpr SpriteFillMethod R360 = SpriteFillMethod::Radial360;
    // Areas are shares of a sprite one unit wide and high. A strip filled to 0.3 from the left has
    // corners at x 0 and 0.3, so its mean of 0.15 lies between 0 and 0.2; inverted, it runs from
    // 0.7 to 1 with a mean of 0.85. Limits of -1 and 2 are wider than the sprite, so that row
    // rests on its area alone.
    const Case cases[] = {
        {H, false, 0.3f, 0.3f, 0, 0.2f, 0.0f},
        {H, true, 0.3f, 0.3f, 0, 1.0f, 0.8f},
        {V, false, 0.3f, 0.3f, 1, 0.2f, 0.0f},
        {V, true, 0.3f, 0.3f, 1, 1.0f, 0.8f},
        // Clockwise from the top round the centre: a quarter is the top-right quadrant, half the right half.
        {R360, false, 0.25f, 0.25f, 0, 1.0f, 0.5f},
        {R360, false, 0.5f, 0.5f, 0, 1.0f, 0.5f},
        {R360, false, 0.125f, 0.125f, 0, 1.0f, 0.5f},
        {R360, false, 0.75f, 0.75f, 1, 2.0f, -1.0f},
        {R360, true, 0.25f, 0.25f, 0, 0.5f, 0.0f},
        // Round the bottom centre from the left: half is the left half.
        {R180, false, 0.5f, 0.5f, 0, 0.5f, 0.0f},
        {R180, true, 0.5f, 0.5f, 0, 1.0f, 0.5f},
        // Round the bottom-left corner from the top: half is the triangle above the diagonal.
        {R90, false, 0.5f, 0.5f, 1, 1.0f, 0.4f},
        {R90, true, 0.5f, 0.5f, 0, 1.0f, 0.4f},
        {R360, false, 1.0f, 1.0f, 0, 1.0f, 0.0f},
        {R90, true, 1.0f, 1.0f, 0, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        const std::vector<Vector2> polygon = sprite_fill::Polygon(c.method, c.invert, c.amount);
        const std::string what = "method " + std::to_string(static_cast<int>(c.method)) +
                                 (c.invert ? " inverted" : "") + " at " + std::to_string(c.amount);
        // Fatal on purpose: with fewer than three corners there is no area, and with none the mean
        // below would divide by zero.
        ASSERT_GE(polygon.size(), 3u) << what;
        EXPECT_NEAR(std::abs(Area(polygon)), c.area, 1e-4f) << what;
        const float mean = Mean(polygon)[c.axis];
        EXPECT_LT(mean, c.side_below) << what;
        EXPECT_GT(mean, c.side_above) << what;
        for (const Vector2& point : polygon) {
            EXPECT_TRUE(point.x >= -1e-5f && point.x <= 1.0f + 1e-5f && point.y >= -1e-5f && point.y <= 1.0f + 1e-5f)
                << what << ": a point leaves the sprite";
        }
    }
    // An amount of zero or less gives an empty polygon rather than a flat one, so nothing is left
    // to draw.
    for (SpriteFillMethod method : {H, V, R90, R180, R360}) {
        EXPECT_TRUE(sprite_fill::Polygon(method, false, 0.0f).empty());
        EXPECT_TRUE(sprite_fill::Polygon(method, true, -1.0f).empty());
    }
}

TEST(UiGlyphSetTest, CollectsEveryCharacterOfTheTextsOnce) {
    UiGlyphSet glyphs;
    EXPECT_TRUE(glyphs.Contains(U'7'));
    EXPECT_TRUE(glyphs.Contains(U'é')) << "the accents of the European languages are there from the start";
    EXPECT_FALSE(glyphs.Contains(U'西'));

    // The result tells whether at least one character was new. The second call below holds only
    // characters already added, in another order, and so returns false.
    EXPECT_TRUE(glyphs.AddText("西雅图 · Œuvre"));
    EXPECT_TRUE(glyphs.Contains(U'西'));
    EXPECT_TRUE(glyphs.Contains(U'图'));
    EXPECT_TRUE(glyphs.Contains(U'Œ'));
    EXPECT_FALSE(glyphs.AddText("图西 Œ")) << "nothing new";

    const std::vector<std::uint16_t> ranges = glyphs.Ranges();
    ASSERT_FALSE(ranges.empty());
    EXPECT_EQ(ranges.back(), 0);
    // The list is made of first and last pairs closed by a single zero, so its length is odd.
    ASSERT_EQ(ranges.size() % 2, 1u);
    std::size_t covered = 0;
    for (std::size_t i = 0; i + 1 < ranges.size(); i += 2) {
        EXPECT_LE(ranges[i], ranges[i + 1]);
        if (i >= 2) {
            // Two runs must leave at least one character out between them: after a run ending at
            // 10 the next may start at 12, while a start at 11 belongs to the same run.
            EXPECT_GT(ranges[i], ranges[i - 1] + 1) << "adjacent runs are merged";
        }
        covered += ranges[i + 1] - ranges[i] + 1u;
    }
    // Both ends of a pair are included, hence the 1 added per run. The sum equals the size of the
    // set only if the runs neither miss a character nor cover extra ones.
    EXPECT_EQ(covered, glyphs.Size());
}

TEST(UiGlyphSetTest, DecodesUtf8AndSkipsMalformedBytes) {
    struct Case {
        std::string text;
        std::u32string expected;
    };
    // The first row holds sequences of one, two, three and four bytes. In the others the literal
    // is split before the letter, because a hex escape takes in every hex digit that follows, and
    // the letter shows that decoding picks up again after the bad bytes.
    const Case cases[] = {
        {"a\xC3\xA9\xE8\xA5\xBF\xF0\x9F\x9A\x82", U"aé西🚂"},
        {"a\x80"
         "b",
         U"ab"}, // a stray continuation byte
        {"\xE8\xA5"
         "c",
         U"c"}, // a cut-off sequence
        {"\xC0\xAF"
         "d",
         U"d"}, // an overlong '/'
        {"\xED\xA0\x80"
         "e",
         U"e"}, // a surrogate
        {"\xF4\x90\x80\x80"
         "f",
         U"f"}, // past U+10FFFF
    };
    for (const Case& c : cases) {
        const std::vector<char32_t> decoded = UiGlyphSet::Decode(c.text);
        EXPECT_EQ(std::u32string(decoded.begin(), decoded.end()), c.expected);
    }
}

TEST(UiGlyphSetTest, ReadsEveryStringOfTheLanguageFiles) {
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() /
        ("rh_glyphs_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(directory);
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before they are read.
    std::ofstream(directory / "Italian.json") << R"({"Freight": "Città", "Nested": ["盐湖"]})";
    std::ofstream(directory / "Broken.json") << "{ not json";
    std::ofstream(directory / "notes.txt") << "芝";

    UiGlyphSet glyphs;
    // Only the file that parses is counted: the broken one adds nothing to the count and does not
    // stop the others. The characters checked next sit in a nested array, so the search goes below
    // the top level.
    EXPECT_EQ(glyphs.AddJsonFiles(directory), 1);
    EXPECT_TRUE(glyphs.Contains(U'盐'));
    EXPECT_TRUE(glyphs.Contains(U'湖'));
    EXPECT_FALSE(glyphs.Contains(U'芝')) << "only the JSON files";
    std::filesystem::remove_all(directory);
}

} // namespace
} // namespace rh
