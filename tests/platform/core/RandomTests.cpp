/*
 * Checks that the global random generator repeats itself for a given seed and keeps to the bounds
 * of its ranges. Each test sets the seed first, as the state is shared by the whole program.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace rh {
namespace {

// Restarts the generator, so the result depends on the seed alone and not on earlier draws.
std::vector<int> Draw(std::uint32_t seed) {
    Random::InitState(seed);
    std::vector<int> values;
    for (int i = 0; i < 50; ++i) {
        values.push_back(Random::Range(0, 1000));
    }
    return values;
}

TEST(Random, SameSeedSameGame) {
    EXPECT_EQ(Draw(42), Draw(42));
    EXPECT_NE(Draw(42), Draw(43));
}

TEST(Random, IntRangeExcludesItsMaximum) {
    Random::InitState(7);
    std::set<int> seen;
    // With five possible values, 2000 draws make it practically certain that each turns up, so the
    // size check below also shows that none is left out.
    for (int i = 0; i < 2000; ++i) {
        const int value = Random::Range(-2, 3);
        ASSERT_GE(value, -2);
        ASSERT_LT(value, 3);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(Random::Range(4, 4), 4);
    // An empty or reversed range gives back its first argument instead of failing.
    EXPECT_EQ(Random::Range(5, 1), 5);
    // The span of 2^32 - 1 does not fit into an int, so computing it in int would overflow.
    const int wide = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(Random, FloatRangesStayInsideTheirBounds) {
    Random::InitState(9);
    for (int i = 0; i < 2000; ++i) {
        const float value = Random::Range(1.5f, 2.5f);
        ASSERT_GE(value, 1.5f);
        ASSERT_LE(value, 2.5f);
        const float unit = Random::value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
        // The small allowance covers rounding in the length of a point on the surface.
        ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.0f + 1e-6f);
    }
}

} // namespace
} // namespace rh
