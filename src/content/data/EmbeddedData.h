#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace rh {

/// The game's data files (everything under `data/` in the source tree), built into the executable so that a
/// phone build needs no file layout and a desktop run cannot pick up a stale copy.
/// `path` is relative to `data/` with forward slashes ("world/network.json"); none when there is no such file.
std::optional<std::string_view> EmbeddedData(std::string_view path);

/// Every embedded path, sorted.
std::vector<std::string_view> EmbeddedDataPaths();

} // namespace rh
