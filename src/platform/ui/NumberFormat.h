#pragma once

#include <string>
#include <string_view>

namespace rh {

/// The separators a language writes numbers with.
struct NumberCulture {
    std::string group_separator = ",";
    std::string decimal_separator = ".";
    std::string negative_sign = "-";

    /// English: "1,234.5". Italian, German, Spanish, Brazilian: "1.234,5". French: "1 234,5" with a no-break space
    /// (U+00A0) as the group separator: it keeps the number on one line and, unlike the narrow no-break space,
    /// every interface font has it. Other names get the English separators.
    static NumberCulture ForLanguage(std::string_view language);
};

/// Formats `value` by a custom numeric pattern with the usual rules:
/// - `0` is a digit that is always written (leading and trailing zeros), `#` a digit written only when significant;
///   so "##,###" writes 0 as "" and "#,##0" writes it as "0". Integer digits beyond the pattern's are all written.
/// - `.` places the culture's decimal separator (left out when no decimal digit follows); the decimal placeholders
///   give the rounding, half away from zero.
/// - `,` between integer placeholders groups the digits in threes with the culture's separator; commas right
///   after the last integer placeholder divide by 1000 each.
/// - `%` multiplies by 100 and is written; 'text', "text" and \c are written as they are; any other character is
///   written as it is (there is no exponent notation).
/// - "positive;negative;zero" sections: the negative section writes no minus sign of its own; a value that
///   rounds to zero uses the zero section when there is one. A negative value that rounds to zero gets no sign.
std::string FormatNumber(double value, std::string_view pattern, const NumberCulture& culture);

/// As above with the culture of the current interface language.
std::string FormatNumber(double value, std::string_view pattern);

} // namespace rh
