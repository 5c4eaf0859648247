#pragma once

// Shared by the menu scene's builders; not for other code.

namespace rh {

class GameObject;
class MainMenu;
class Scene;
class Station;

namespace menu_build {

/// The menu's interface: its root, the transition cover, every page with its buttons, the focus for keys and
/// gamepads, and the `MainMenu` wired to all of it and to `station`. Returns the root; `menu` is set.
GameObject& BuildInterface(Scene& scene, Station& station, MainMenu*& menu);

} // namespace menu_build
} // namespace rh
