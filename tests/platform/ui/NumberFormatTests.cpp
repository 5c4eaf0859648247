/*
 * Checks number patterns against the separators of several languages. One table passes the culture
 * explicitly; a second test leaves it out, so that the current interface language decides.
 */
#include "UiFixture.h"
#include "platform/ui/Localization.h"
#include "platform/ui/NumberFormat.h"

namespace rh {
namespace {

TEST(NumberFormat, PatternsByCulture) {
    struct Row {
        double value;
        const char* pattern;
        const char* language;
        const char* expected;
    };
    // Ties round away from zero, so 2.5 gives 3 and -2.5 gives -3. Each comma at the end divides
    // by a thousand: 12345678 with two of them becomes 12.3 and prints as 12. Sections separated
    // by semicolons serve positive, negative and zero values. The zero section also takes a value
    // that rounds to zero, such as 0.2, and an empty negative section falls back to the first one
    // with a minus sign.
    const std::vector<Row> rows = {
        // The garage's price pattern.
        {5000, "##,###", "English", "5,000"},
        {7500, "##,###", "English", "7,500"},
        {999, "##,###", "English", "999"},
        {50, "##,###", "English", "50"},
        {1000000, "##,###", "English", "1,000,000"},
        {-5000, "##,###", "English", "-5,000"},
        {0, "##,###", "English", "" /* '#' writes no insignificant zero */},
        {7499.5, "##,###", "English", "7,500"},
        {5000, "##,###", "Italian", "5.000"},
        {1234567, "##,###", "German", "1.234.567"},
        {7500, "##,###", "Brazilian", "7.500"},
        {7500, "##,###", "French", "7\u00A0500"},
        // '0' places, decimals and rounding.
        {0, "#,##0", "English", "0"},
        {42, "00000", "English", "00042"},
        {3.14159, "0.00", "English", "3.14"},
        {3.14159, "0.00", "Spanish", "3,14"},
        {1234.5, "#,##0.##", "English", "1,234.5"},
        {1234, "#,##0.##", "English", "1,234"},
        {0.5, "#.##", "English", ".5"},
        {2.5, "0", "English", "3"},
        {-2.5, "0", "English", "-3"},
        {-0.4, "0", "English", "0"},
        // Scaling, percent, literals and sections.
        {12345678, "#,##0,,", "English", "12"},
        {0.256, "0.0%", "English", "25.6%"},
        {7500, "##,###' $'", "English", "7,500 $"},
        {12, "\\#0", "English", "#12"},
        {-5, "#;(#);nothing", "English", "(5)"},
        {0, "#;(#);nothing", "English", "nothing"},
        {0.2, "#;(#);nothing", "English", "nothing"},
        {-5, "#;;nothing", "English", "-5"},
    };
    for (const Row& row : rows) {
        // The French row expects a no-break space between groups, which looks like a plain space
        // when a failure is printed.
        EXPECT_EQ(FormatNumber(row.value, row.pattern, NumberCulture::ForLanguage(row.language)), row.expected)
            << row.value << " as \"" << row.pattern << "\" in " << row.language;
    }
}

struct NumberFormatLanguageTest : test::UiFixture {};

TEST_F(NumberFormatLanguageTest, UsesTheInterfaceLanguageWhenNoCultureIsGiven) {
    // The fixture starts in English, hence the comma; after the switch the same call groups with a
    // point.
    EXPECT_EQ(FormatNumber(7500, "##,###") + " $", "7,500 $");
    Localization::SetLanguage("German");
    EXPECT_EQ(FormatNumber(7500, "##,###"), "7.500");
}

} // namespace
} // namespace rh
