/*
 * Runs GetShortMapName over a table of id texts. The ids "0" to "7" each give a city name, while
 * near misses such as "07", "1 " with a trailing space or "8" give an empty string.
 */
#include "session/MainGameplay.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

TEST(MainGameplayMapNames, OnlyTheExactIdTextNamesACity) {
    struct Row {
        std::string_view id_text;
        std::string_view name;
    };
    const Row rows[] = {
        {"0", "西雅图"},
        {"1", "盐湖"},
        {"2", "俾斯麦"},
        {"3", "芝加哥"},
        {"4", "迈阿密"},
        {"5", "纽约"},
        {"6", "奥斯丁"},
        {"7", "洛杉机"},
        // The text is compared, never parsed as a number.
        {"8", ""},
        {"-1", ""},
        {"", ""},
        {"07", ""},
        {" 1", ""},
        {"1 ", ""},
        {"Null", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MainGameplay::GetShortMapName(row.id_text), row.name) << "\"" << row.id_text << "\"";
    }
}

} // namespace
} // namespace rh
