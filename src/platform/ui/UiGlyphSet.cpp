/*
 * Collects the characters a font has to hold and hands them out as ranges. Texts arrive as UTF-8,
 * directly or from the strings in JSON files, and pass through `AddText` and `Decode` into one set
 * that already holds the basic characters. `Ranges` needs that set in ascending order, both to
 * join neighbours and to stop at the first character beyond 16 bits.
 */
#include "platform/ui/UiGlyphSet.h"

#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace rh {

namespace {

// Descends through arrays and objects to any depth; of an object only the values count, not the
// keys.
void AddStrings(const nlohmann::json& value, UiGlyphSet& glyphs) {
    if (value.is_string()) {
        glyphs.AddText(value.get_ref<const std::string&>());
    } else if (value.is_structured()) {
        for (const nlohmann::json& item : value) {
            AddStrings(item, glyphs);
        }
    }
}

} // namespace

UiGlyphSet::UiGlyphSet() {
    for (char32_t c = 0x20; c <= 0x7E; ++c) {
        codepoints_.insert(c);
    }
    for (char32_t c = 0xA0; c <= 0xFF; ++c) {
        codepoints_.insert(c);
    }
    // Shown when a label needs a character before the atlas has it.
    codepoints_.insert(0xFFFD);
}

// Decodes byte by byte and drops what is malformed. The bytes E2 82 AC give 2, then 0x82, then
// 0x20AC, as each continuation byte adds six bits.
std::vector<char32_t> UiGlyphSet::Decode(std::string_view utf8) {
    std::vector<char32_t> out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t codepoint = 0;
        if (lead < 0x80) {
            codepoint = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            codepoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            codepoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            codepoint = lead & 0x07;
        } else {
            ++i; // a stray continuation byte or an invalid lead
            continue;
        }
        // The last continuation byte must still lie inside the text, or the loop below would read
        // past its end.
        bool valid = i + static_cast<std::size_t>(extra) < utf8.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
            } else {
                codepoint = (codepoint << 6) | (next & 0x3F);
            }
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (!valid || codepoint < kSmallest[extra] || codepoint > 0x10FFFF ||
            (codepoint >= 0xD800 && codepoint <= 0xDFFF)) {
            // Skips only the lead byte, so a good character right after a broken one survives: E2
            // 41 still yields 'A'.
            ++i;
            continue;
        }
        out.push_back(codepoint);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

bool UiGlyphSet::AddText(std::string_view utf8) {
    bool added = false;
    for (char32_t codepoint : Decode(utf8)) {
        // Control characters such as line breaks are not added and do not count as new.
        if (codepoint >= 0x20 && codepoints_.insert(codepoint).second) {
            added = true;
        }
    }
    return added;
}

int UiGlyphSet::AddJsonFiles(const std::filesystem::path& directory) {
    std::error_code error;
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        std::ifstream file(entry.path());
        const nlohmann::json document = nlohmann::json::parse(file, nullptr, false);
        // With exceptions turned off, a file that cannot be opened or parsed ends up here, and the
        // others are still read.
        if (document.is_discarded()) {
            Log::Warning("Cannot read the texts of {} for the font", entry.path().string());
            continue;
        }
        AddStrings(document, *this);
        ++read;
    }
    // A directory that cannot be opened gives an empty loop and is reported here, with 0 returned.
    if (error) {
        Log::Warning("Cannot list {} for the font: {}", directory.string(), error.message());
    }
    return read;
}

// Gives inclusive first and last pairs closed by a 0. A freshly constructed set yields 0x20, 0x7E,
// 0xA0, 0xFF, 0xFFFD, 0xFFFD, 0.
std::vector<std::uint16_t> UiGlyphSet::Ranges() const {
    std::vector<std::uint16_t> ranges;
    for (char32_t codepoint : codepoints_) {
        if (codepoint > 0xFFFF) {
            break;
        }
        const auto value = static_cast<std::uint16_t>(codepoint);
        if (!ranges.empty() && ranges.back() + 1 == value) {
            ranges.back() = value;
        } else {
            // Pushed twice because a new range starts with its first and last character the same;
            // a following neighbour moves only the last.
            ranges.push_back(value);
            ranges.push_back(value);
        }
    }
    ranges.push_back(0);
    return ranges;
}

} // namespace rh
