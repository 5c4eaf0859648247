#pragma once

#include <string>
#include <vector>

namespace rh {

class ClipBank;

/// The game's synthesised sounds by the names content gives its placeholder clips (engines, horns, bells, brakes,
/// wheels, station chimes, the radio stations and the pause music). Adds a generator for each to `bank`.
void AddGameClips(ClipBank& bank);

/// Every name `AddGameClips` adds, in the order it adds them.
std::vector<std::string> GameClipNames();

} // namespace rh
