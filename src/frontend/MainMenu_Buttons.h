#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/UiPressHandler.h"

#include <span>
#include <string_view>

namespace rh {

class MainMenu;

/// One on every main-menu button: turns a click into the action of the one flag the scene set on it. Hooks: the
/// button's click (as a `UiPressHandler`).
class MainMenu_Buttons : public Component, public UiPressHandler {
public:
    Ref<MainMenu> mainMenu;

    bool back = false;
    bool start = false;
    bool settings = false;
    bool about = false;
    bool reset = false;
    bool quit = false;
    bool gift_btn = false;
    bool close = false;
    bool reset_yes = false;
    bool quit_yes = false;
    bool next_metrics = false;
    bool prev_metrics = false;
    bool next_graphics = false;
    bool prev_graphics = false;
    bool next_resolution = false;
    bool prev_resolution = false;
    bool next_language = false;
    bool prev_language = false;
    bool share_fb = false;
    bool share_google = false;
    bool login_fb = false;
    bool login_reset = false;
    bool cloud_save = false;
    bool cloud_load = false;
    bool about_site = false;
    bool about_fb = false;
    bool about_google = false;
    bool about_insta = false;
    bool about_youtube = false;
    bool moreGames = false;
    /// Opens the privacy policy through the `PrivacyPolicy` component on the same button.
    bool privacy_policy = false;
    bool like_fb = false;
    bool like_insta = false;
    bool like_youtube = false;
    bool video_reward = false;
    bool openFutureAd = false;
    bool closeFutureAd = false;
    // The settings a player expects besides the four above, and the key bindings page.
    bool next_textsize = false;
    bool prev_textsize = false;
    bool next_music = false;
    bool prev_music = false;
    bool next_sound = false;
    bool prev_sound = false;
    /// Usage statistics on or off (the analytics opt-out).
    bool next_analytics = false;
    bool prev_analytics = false;
    bool controls = false;
    bool controls_back = false;

    int metrics_index = 0;
    int graphics_index = 0;
    int resolution_index = 0;
    int language_index = 0;

    struct FlagEntry {
        const char* name;
        bool MainMenu_Buttons::*member;
    };
    /// Every flag by its name, in the order above.
    static std::span<const FlagEntry> Flags();
    /// Sets the flag `name`; false when there is no such flag.
    bool SetFlag(std::string_view name);
    /// The name of the first flag set, or empty.
    std::string_view FlagName() const;

    void OnPress(bool is_down) override { (void)is_down; }
    void OnClick() override;

    /// The web addresses the about and gift pages open.
    static constexpr std::string_view kSite = "https://railhaul.example.org";
    static constexpr std::string_view kFacebook = "https://railhaul.example.org/social/fb";
    static constexpr std::string_view kGoogle = "https://railhaul.example.org/social/google";
    static constexpr std::string_view kInstagram = "https://railhaul.example.org/social/instagram";
    static constexpr std::string_view kYoutube = "https://railhaul.example.org/social/video";
    static constexpr std::string_view kStorePage = "https://railhaul.example.org/games";

private:
    void StepMetrics();
    void StepGraphics(int direction);
    void StepResolution(int direction);
    void StepLanguage(int direction);
    void StepTextSize(int direction);
    void StepVolume(bool music, int direction);
    void Like(std::string_view address, void (*mark)(int));
};

} // namespace rh
