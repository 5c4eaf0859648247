/*
 * Finds built-in data files in one constant table. The lookup is a binary search and the listing
 * walks the same table, so both rely on its order.
 */
#include "content/data/EmbeddedData.h"

#include <algorithm>

namespace rh {

namespace embedded {
struct Entry {
    std::string_view path;
    std::string_view text;
};
extern const Entry kEntries[];
extern const unsigned kEntryCount;
} // namespace embedded

std::optional<std::string_view> EmbeddedData(std::string_view path) {
    const embedded::Entry* begin = embedded::kEntries;
    const embedded::Entry* end = begin + embedded::kEntryCount;
    // The generator writes the entries sorted by path.
    const auto* found = std::lower_bound(
        begin, end, path, [](const embedded::Entry& entry, std::string_view p) { return entry.path < p; });
    // The search yields the first entry not less than `path`; for an absent file that is a
    // neighbour or the end.
    if (found == end || found->path != path) {
        return std::nullopt;
    }
    return found->text;
}

std::vector<std::string_view> EmbeddedDataPaths() {
    std::vector<std::string_view> paths;
    for (unsigned i = 0; i < embedded::kEntryCount; ++i) {
        paths.push_back(embedded::kEntries[i].path);
    }
    return paths;
}

} // namespace rh
