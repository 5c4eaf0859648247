#pragma once

namespace rh {

/// Registers every scene the game can load with the current engine's scene manager. Call once per engine,
/// after it is constructed and before the first `SceneManager::LoadScene`.
void RegisterScenes();

} // namespace rh
