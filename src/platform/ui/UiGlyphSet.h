#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

namespace rh {

/// The characters the interface can show: the font atlas holds only these, because the whole Chinese range would
/// not fit a phone's memory. It starts with printable ASCII and the Latin-1 letters (numbers and the accents of the
/// six languages); the texts add the rest, city names included.
class UiGlyphSet {
public:
    UiGlyphSet();

    /// Adds every character of a UTF-8 text (malformed bytes are skipped); true when one was new.
    bool AddText(std::string_view utf8);
    /// Adds the texts of every string in every `*.json` file of the directory (the language tables); returns how
    /// many files were read.
    int AddJsonFiles(const std::filesystem::path& directory);
    bool Contains(char32_t codepoint) const { return codepoints_.contains(codepoint); }
    std::size_t Size() const { return codepoints_.size(); }

    /// Runs of consecutive characters as inclusive [first, last] pairs, ascending, ending with 0 (the form the font
    /// builder takes). Characters beyond the Basic Multilingual Plane are left out: the font builder takes 16 bits.
    std::vector<std::uint16_t> Ranges() const;

    /// The characters of a UTF-8 text in order; malformed bytes are skipped.
    static std::vector<char32_t> Decode(std::string_view utf8);

private:
    std::set<char32_t> codepoints_;
};

} // namespace rh
