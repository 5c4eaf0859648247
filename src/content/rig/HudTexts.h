#pragma once

#include <string>
#include <vector>

namespace rh::hud {

/// Loads the interface texts of every language built into the game (lang/<Language>.json) into the current
/// engine's localisation service; returns how many tables were read. A malformed table is logged with its file
/// and left out, the others still load.
int LoadEmbeddedLanguages();

/// The languages whose tables are built in, English first.
std::vector<std::string> EmbeddedLanguages();

} // namespace rh::hud
