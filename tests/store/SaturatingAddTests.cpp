/*
 * Runs SaturatingAdd over a table of totals and amounts, and names the failing pair in the
 * message.
 */
#include "store/SaturatingAdd.h"

#include <gtest/gtest.h>

#include <climits>

namespace rh {
namespace {

TEST(SaturatingAdd, AddsAndHoldsAtTheIntLimitsInsteadOfWrapping) {
    struct Row {
        int total;
        int amount;
        int expected;
    };
    // 2147480000 + 7500 would be 3853 past INT_MAX, so INT_MAX is expected; INT_MIN + INT_MAX fits
    // and gives -1.
    const Row rows[] = {
        {100, 7500, 7600},           {100, -40, 60},         {-30, 10, -20},
        {2147480000, 7500, INT_MAX}, {INT_MAX, 1, INT_MAX},  {INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX, -1, INT_MAX - 1},  {INT_MIN, -1, INT_MIN}, {INT_MIN + 10, -40, INT_MIN},
        {INT_MIN, INT_MAX, -1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SaturatingAdd(row.total, row.amount), row.expected) << row.total << " + " << row.amount;
    }
}

} // namespace
} // namespace rh
