/*
 * Formats a number by a custom pattern. The pattern is cut into sections at its semicolons, the
 * chosen section is split into tokens, one pass over them counts places and scales, the number is
 * rounded to a string of decimal digits, and a second pass over the same tokens writes the text.
 * The sign travels as a separate flag, so the steps after the choice of section work on a
 * magnitude. Rounding comes before the test for zero: 0.004 under "0.00" counts as zero, both for
 * the sign and for the zero section.
 */
#include "platform/ui/NumberFormat.h"

#include "platform/ui/Localization.h"

#include <fmt/format.h>

#include <cmath>
#include <vector>

namespace rh {

namespace {

struct Token {
    enum class Kind { Digit, Zero, Comma, Point, Percent, Literal };
    Kind kind;
    std::string text; // for literals
};

// Splits one section into tokens; quotes and backslashes make literals.
std::vector<Token> Tokenize(std::string_view section) {
    std::vector<Token> tokens;
    // Joins text to a literal just before it, so the unquoted "km" ends up as one token rather
    // than two.
    const auto literal = [&tokens](std::string_view text) {
        if (!tokens.empty() && tokens.back().kind == Token::Kind::Literal) {
            tokens.back().text += text;
        } else {
            tokens.push_back({Token::Kind::Literal, std::string(text)});
        }
    };
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '\'' || c == '"') {
            const std::size_t end = section.find(c, i + 1);
            // An unclosed quote runs to the end of the section.
            const std::size_t stop = end == std::string_view::npos ? section.size() : end;
            literal(section.substr(i + 1, stop - i - 1));
            i = stop;
        } else if (c == '\\') {
            // A lone backslash at the end has nothing to escape and writes nothing.
            if (i + 1 < section.size()) {
                literal(section.substr(++i, 1));
            }
        } else if (c == '#') {
            tokens.push_back({Token::Kind::Digit, {}});
        } else if (c == '0') {
            tokens.push_back({Token::Kind::Zero, {}});
        } else if (c == ',') {
            tokens.push_back({Token::Kind::Comma, {}});
        } else if (c == '.') {
            tokens.push_back({Token::Kind::Point, {}});
        } else if (c == '%') {
            tokens.push_back({Token::Kind::Percent, {}});
        } else {
            literal(section.substr(i, 1));
        }
    }
    return tokens;
}

// Cuts the pattern at semicolons outside quotes and not escaped: "0;'a;b'" gives "0" and "'a;b'".
// Quotes and backslashes stay in, because `Tokenize` interprets them later. The result has at
// least one element, even for an empty pattern, and its views point into `pattern`, which has to
// outlive them.
std::vector<std::string_view> SplitSections(std::string_view pattern) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '\\') {
            ++i;
        } else if (c == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(pattern.substr(start));
    return sections;
}

bool IsPlaceholder(const Token& token) {
    return token.kind == Token::Kind::Digit || token.kind == Token::Kind::Zero;
}

// What the number needs to know about a section before any digit is written. For "#,##0.0#" that
// is 4 integer places with a minimum of 1, 2 fraction places with a minimum of 1, and grouping on.
struct Layout {
    int integer_places = 0;
    int integer_minimum = 0; // digits from the first integer '0' on
    int fraction_places = 0;
    int fraction_minimum = 0; // up to the last fraction '0'
    bool grouped = false;
    int thousands_scale = 0;
    int percents = 0;
};

Layout Analyse(const std::vector<Token>& tokens) {
    Layout layout;
    bool in_fraction = false;
    int first_zero = -1;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        switch (token.kind) {
        case Token::Kind::Digit:
        case Token::Kind::Zero:
            if (in_fraction) {
                ++layout.fraction_places;
                if (token.kind == Token::Kind::Zero) {
                    layout.fraction_minimum = layout.fraction_places;
                }
            } else {
                if (token.kind == Token::Kind::Zero && first_zero < 0) {
                    first_zero = layout.integer_places;
                }
                ++layout.integer_places;
            }
            break;
        case Token::Kind::Comma: {
            // A comma before the first integer placeholder or after the point has no effect.
            if (in_fraction || layout.integer_places == 0) {
                break;
            }
            // Looks past a run of commas, since each comma of the run is judged by what follows
            // the run: both commas of "0,," scale, both of "#,,#" ask for grouping.
            std::size_t next = i + 1;
            while (next < tokens.size() && tokens[next].kind == Token::Kind::Comma) {
                ++next;
            }
            bool placeholder_follows = false;
            // The search stops at the point, so the comma in "0,.0" still scales although a
            // fraction placeholder follows. A comma with a literal and then another integer
            // placeholder after it neither groups nor scales.
            for (std::size_t j = next; j < tokens.size() && tokens[j].kind != Token::Kind::Point; ++j) {
                placeholder_follows = placeholder_follows || IsPlaceholder(tokens[j]);
            }
            if (next < tokens.size() && IsPlaceholder(tokens[next])) {
                layout.grouped = true;
            } else if (!placeholder_follows) {
                ++layout.thousands_scale;
            }
            break;
        }
        case Token::Kind::Point:
            in_fraction = true;
            break;
        case Token::Kind::Percent:
            ++layout.percents;
            break;
        case Token::Kind::Literal:
            break;
        }
    }
    // Places after the first '0' count even when they are '#': "0##" has a minimum of 3 and writes
    // 5 as "005".
    layout.integer_minimum = first_zero < 0 ? 0 : layout.integer_places - first_zero;
    return layout;
}

struct Digits {
    std::string integer;
    std::string fraction;
    bool zero = true;
};

// Scales and rounds the number as one whole, then cuts the digit string at the point, so a carry
// from the fraction reaches the integer part. Under "#,##0,.0", 1234567 becomes 1234.567, then
// round(12345.67) = 12346, cut into "1234" and "6".
Digits RoundDigits(double magnitude, const Layout& layout) {
    magnitude *= std::pow(100.0, layout.percents) / std::pow(1000.0, layout.thousands_scale);
    // std::round goes half away from zero, as the pattern rules want.
    const double scaled = std::round(magnitude * std::pow(10.0, layout.fraction_places));
    std::string all = fmt::format("{:.0f}", scaled);
    const auto places = static_cast<std::size_t>(layout.fraction_places);
    // Pads so that at least one digit is left of the cut: 0.05 with two places is "5", becomes
    // "005" and splits into "0" and "05".
    if (all.size() <= places) {
        all.insert(0, places + 1 - all.size(), '0');
    }
    Digits digits;
    digits.zero = all.find_first_not_of('0') == std::string::npos;
    digits.integer = all.substr(0, all.size() - places);
    digits.fraction = all.substr(all.size() - places);
    const std::size_t significant = digits.integer.find_first_not_of('0');
    // Removing all leading zeros lets "#" write 0 as nothing; the padding below puts back only
    // what the '0' placeholders demand.
    digits.integer.erase(0, significant == std::string::npos ? digits.integer.size() : significant);
    if (digits.integer.size() < static_cast<std::size_t>(layout.integer_minimum)) {
        digits.integer.insert(0, static_cast<std::size_t>(layout.integer_minimum) - digits.integer.size(), '0');
    }
    // Optional zeros go from the right: under "0.0#" the fraction "50" becomes "5". Under "0.##" a
    // whole number loses its entire fraction, which makes `Emit` leave out the separator too.
    while (digits.fraction.size() > static_cast<std::size_t>(layout.fraction_minimum) &&
           digits.fraction.back() == '0') {
        digits.fraction.pop_back();
    }
    return digits;
}

// Walks the tokens and fills in the digits, counting integer positions from the right so that
// units meet the last integer placeholder: 123 under "00-00" gives "01-23". The sign goes before
// any literal, so -5 under "$0" gives "-$5". A section with neither placeholders nor a point
// writes no digits, only its literals and percent signs.
std::string Emit(const std::vector<Token>& tokens, const Layout& layout, const Digits& digits, bool negative,
                 const NumberCulture& culture) {
    std::string out = negative && !digits.zero ? culture.negative_sign : std::string();
    const int count = static_cast<int>(digits.integer.size());
    const auto put_digit = [&](int from_right) {
        out += digits.integer[static_cast<std::size_t>(count - 1 - from_right)];
        // The separator follows a digit with a multiple of three digits still to come, so 1234567
        // gets one after positions 6 and 3.
        if (layout.grouped && from_right > 0 && from_right % 3 == 0) {
            out += culture.group_separator;
        }
    };
    int integer_index = 0;
    int fraction_index = 0;
    bool in_fraction = false;
    for (const Token& token : tokens) {
        switch (token.kind) {
        case Token::Kind::Digit:
        case Token::Kind::Zero:
            if (in_fraction) {
                if (fraction_index < static_cast<int>(digits.fraction.size())) {
                    out += digits.fraction[static_cast<std::size_t>(fraction_index)];
                }
                ++fraction_index;
                break;
            }
            // For 12345 under "#,##0" the loop writes position 4, and the four placeholders then
            // write positions 3 to 0.
            if (integer_index == 0) {
                // Digits beyond the pattern's places all go where its first place is.
                for (int from_right = count - 1; from_right >= layout.integer_places; --from_right) {
                    put_digit(from_right);
                }
            }
            // A placeholder to the left of the first digit writes nothing, as the first two of
            // "##0" do for 5.
            if (const int from_right = layout.integer_places - 1 - integer_index; from_right < count) {
                put_digit(from_right);
            }
            ++integer_index;
            break;
        case Token::Kind::Point:
            // Later points are ignored, here as in `Analyse`: "0.0.0" works like "0.00".
            if (in_fraction) {
                break;
            }
            in_fraction = true;
            // No placeholder has written the integer digits in a pattern such as ".00", so they go
            // out here: 12.5 gives "12.50" and 0.5 gives ".50".
            if (layout.integer_places == 0) {
                out += digits.integer;
            }
            if (!digits.fraction.empty()) {
                out += culture.decimal_separator;
            }
            break;
        case Token::Kind::Comma:
            break;
        case Token::Kind::Percent:
            out += '%';
            break;
        case Token::Kind::Literal:
            out += token.text;
            break;
        }
    }
    return out;
}

// Runs one section through all the steps. `rounded_to_zero` may be null; otherwise it receives
// whether no nonzero digit was left after scaling and rounding.
std::string FormatSection(double magnitude, std::string_view section, bool negative, const NumberCulture& culture,
                          bool* rounded_to_zero) {
    const std::vector<Token> tokens = Tokenize(section);
    const Layout layout = Analyse(tokens);
    const Digits digits = RoundDigits(magnitude, layout);
    if (rounded_to_zero != nullptr) {
        *rounded_to_zero = digits.zero;
    }
    return Emit(tokens, layout, digits, negative, culture);
}

} // namespace

// Names are compared exactly, case included, so "german" gets the default separators.
NumberCulture NumberCulture::ForLanguage(std::string_view language) {
    if (language == "French") {
        return {"\u00A0", ",", "-"};
    }
    if (language == "Italian" || language == "German" || language == "Spanish" || language == "Brazilian") {
        return {".", ",", "-"};
    }
    return {};
}

std::string FormatNumber(double value, std::string_view pattern, const NumberCulture& culture) {
    // NaN and the infinities have no digits to lay out, so they return before the pattern is
    // looked at.
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? culture.negative_sign + "Infinity" : "Infinity";
    }
    const std::vector<std::string_view> sections = SplitSections(pattern);
    // An empty section counts as absent: "0;;-" writes -5 by the first section with a sign, and 0
    // as "-".
    const auto has = [&sections](std::size_t index) { return index < sections.size() && !sections[index].empty(); };
    const double magnitude = std::fabs(value);
    const bool use_negative_section = value < 0 && has(1);
    const std::string_view section = use_negative_section ? sections[1] : sections[0];
    bool rounded_to_zero = false;
    // The section has to be formatted before the zero section can be chosen, since only rounding
    // tells whether zero is left. With "0;(0);none", -0.3 is first laid out as "(0)" and then
    // replaced by "none".
    std::string text = FormatSection(magnitude, section, value < 0 && !use_negative_section, culture, &rounded_to_zero);
    if (rounded_to_zero && has(2)) {
        return FormatSection(0.0, sections[2], false, culture, nullptr);
    }
    return text;
}

// The language is read at each call, so a text made earlier keeps its separators until it is
// formatted again.
std::string FormatNumber(double value, std::string_view pattern) {
    return FormatNumber(value, pattern, NumberCulture::ForLanguage(Localization::language()));
}

} // namespace rh
