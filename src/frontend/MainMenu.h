#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rh {

class CloudSave;
class CustomPanel;
class FutureAd;
class GameObject;
class Label;
class PluginsWrapper;
class Station;
class TextureWidget;
class Widget;

/// The main menu scene's controller: owns the zooming panels, the settings labels and the gift markers, starts a
/// game, and offers the cross-promotion once it has been fetched. Hooks: Awake, Start, Update, LateUpdate.
class MainMenu : public Component {
public:
    /// The six interface languages, by stepper index; at once the stored values, the shown names and the names
    /// the localisation knows.
    static constexpr std::array<const char*, 6> kLanguages{"English", "Italian", "German",
                                                           "French",  "Spanish", "Brazilian"};
    /// The settings page's text sizes and volume steps, by stepper index.
    static constexpr std::array<float, 4> kTextSizes{1.0f, 1.2f, 1.4f, 1.6f};
    static constexpr int kVolumeSteps = 5;
    /// What each like button and the rewarded-video gift pay.
    static constexpr int kGiftCoins = 500;
    /// The rewarded-video gift comes back this long after it was taken (wall clock).
    static constexpr std::chrono::hours kRewardPause{3};
    /// The panel numbers of the pages; 1 is not used.
    enum Page : int {
        kMainPage = 0,
        kAboutPage = 2,
        kSettingsPage = 3,
        kResetPage = 4,
        kQuitPage = 5,
        kGiftPage = 6,
        kAdPage = 7,
        kControlsPage = 8,
    };

    int currentPanel = 0;
    int lastPanel = 0;

    Ref<CustomPanel> Panel_Main;
    Ref<CustomPanel> Panel_Left;
    Ref<CustomPanel> Panel_About;
    Ref<CustomPanel> Panel_Settings;
    Ref<CustomPanel> Panel_Reset;
    Ref<CustomPanel> Panel_Quit;
    Ref<CustomPanel> Panel_Gift;
    Ref<CustomPanel> Panel_Ad;
    /// The key bindings page, opened from the settings page.
    Ref<CustomPanel> Panel_Controls;

    /// Full-screen black widget faded in and out at scene changes.
    Ref<Widget> transition;
    bool fade_to_transparent = false;

    Ref<Station> station;
    Ref<PluginsWrapper> pluginsWrapper;
    Ref<CloudSave> cloudSave;

    Ref<Label> metrics_label;
    Ref<Label> graphics_label;
    Ref<Label> resolution_label;
    Ref<Label> language_label;
    Ref<Label> textsize_label;
    Ref<Label> music_label;
    Ref<Label> analytics_label;
    Ref<Label> sound_label;

    Ref<GameObject> gift_like;
    Ref<GameObject> gift_subscribe;
    Ref<GameObject> gift_instagram;
    Ref<GameObject> gift_rewarded;

    Ref<FutureAd> futureAd;
    Ref<TextureWidget> adTexture;
    bool isNotShownAd = true;

    /// The wall clock of the rewarded-video gift; tests set their own.
    std::function<std::chrono::system_clock::time_point()> wall_clock = [] { return std::chrono::system_clock::now(); };

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    void SetPanel(int p);
    void CloseOthers(int p);
    void Back();
    void StartGame();
    void InitializeSettings();
    void RefreshStats();
    void CheckForReward();
    void InitHumans();

    /// The rewarded-video gift's reward, called by the ad service by the name "VideoGift" on the object
    /// "MainMenu": pays the gift once and marks it taken.
    void VideoGift();
    const InvokeTable* GetInvokeTable() const override;

    Sequence FadeIn(Ref<Widget> w, float durationInSeconds, bool load_level);
    Sequence FadeOuter(Ref<Widget> w, float durationInSeconds);
    Sequence VolumeFader(bool on, float durationInSeconds);

    /// Shows the extra settings (text size, music and sound volume, usage statistics) from the store and applies
    /// them.
    void ShowExtraSettings();
    /// Opens `address` in the system browser.
    static void OpenLink(std::string_view address);
    /// The localised text of "Low", "Medium", "High" or "Ultra" for a device range or resolution index.
    static std::string QualityText(int index);
    /// "0%" .. "100%" for a volume.
    static std::string PercentText(float value);

private:
    CustomPanel* PanelOf(int p) const;
    void PollPromotion();
};

} // namespace rh
