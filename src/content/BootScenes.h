#pragma once

namespace rh {

class Scene;

/// Length of the boot scene's opening, seconds: the menu may appear once it has played.
inline constexpr float kIntroOpeningSeconds = 2.2f;

/// Registers the boot scene "Intro" (a dusk horizon with the game's title and a train crossing it, over which
/// the main menu loads) and the loading scene "LoadGameplay" (a progress bar between the menu and the game).
void RegisterBootScenes();

void BuildIntroScene(Scene& scene);
void BuildLoadGameplayScene(Scene& scene);

} // namespace rh
