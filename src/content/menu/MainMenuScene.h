#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rh {

class Button;
class GameObject;
class MainMenu;
class Scene;

/// What the main menu builder made that the game's tools and the tests look up.
struct MainMenuObjects {
    MainMenu* menu = nullptr;
    GameObject* station = nullptr;
    GameObject* camera = nullptr;
    GameObject* ui = nullptr;
};

/// Registers "MainMenu": a small station with walking passengers under a slowly turning camera, and the menu's
/// pages in front of it.
void RegisterMainMenuScene();
/// Builds the menu scene into `scene`: the station and its people first, then the interface and its `MainMenu`.
MainMenuObjects BuildMainMenuScene(Scene& scene);

/// The menu's pages by name, for pictures of them: "main", "about", "settings", "reset", "quit", "gift",
/// "promotion", "controls".
std::vector<std::string> MenuPageNames();
/// Whether `name` is a page; when it is not, logs one line that lists them.
bool IsMenuPageName(std::string_view name);
/// Makes the next "MainMenu" built open page `name` once it has started (empty: the main page as usual).
void SetMenuOpeningPage(std::string name);

/// The button of the menu control carrying flag `flag` ("start"): the one on screen when several pages have one;
/// null when there is none.
Button* MenuButton(const MainMenuObjects& objects, std::string_view flag);

} // namespace rh
