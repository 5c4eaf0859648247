/*
 * Carries out main-menu button clicks: OnClick walks one if-else chain over the flags and runs the
 * first branch that matches. Page changes go to MainMenu, while sharing, ads and cloud saves go to
 * their own services. The setting arrows go through the Step methods, which read the stored value
 * from Level, move it one place round a ring, write it back and refresh the menu's text. A name
 * table lets flags be set and read back as text. The Step methods and Like use mainMenu without
 * checking it, so they must be reached through OnClick, which returns early when it is null.
 */
#include "frontend/MainMenu_Buttons.h"

#include "frontend/MainMenu.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localization.h"
#include "services/AdService.h"
#include "services/FutureAd.h"
#include "services/PluginsWrapper.h"
#include "services/PrivacyPolicy.h"
#include "store/CloudSave.h"
#include "store/Level.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rh {

namespace {

using B = MainMenu_Buttons;

// Pairs a text name with a pointer to the matching member. A flag left out here could still be
// acted on by OnClick, but SetFlag could not set it and FlagName would not report it, so a new
// flag needs a row here as well as a branch there. Keep the rows in the order of OnClick's chain,
// because FlagName relies on it.
constexpr B::FlagEntry kFlags[] = {
    {"back", &B::back},
    {"start", &B::start},
    {"settings", &B::settings},
    {"about", &B::about},
    {"reset", &B::reset},
    {"quit", &B::quit},
    {"gift_btn", &B::gift_btn},
    {"close", &B::close},
    {"reset_yes", &B::reset_yes},
    {"quit_yes", &B::quit_yes},
    {"next_metrics", &B::next_metrics},
    {"prev_metrics", &B::prev_metrics},
    {"next_graphics", &B::next_graphics},
    {"prev_graphics", &B::prev_graphics},
    {"next_resolution", &B::next_resolution},
    {"prev_resolution", &B::prev_resolution},
    {"next_language", &B::next_language},
    {"prev_language", &B::prev_language},
    {"share_fb", &B::share_fb},
    {"share_google", &B::share_google},
    {"login_fb", &B::login_fb},
    {"login_reset", &B::login_reset},
    {"cloud_save", &B::cloud_save},
    {"cloud_load", &B::cloud_load},
    {"about_site", &B::about_site},
    {"about_fb", &B::about_fb},
    {"about_google", &B::about_google},
    {"about_insta", &B::about_insta},
    {"about_youtube", &B::about_youtube},
    {"moreGames", &B::moreGames},
    {"privacy_policy", &B::privacy_policy},
    {"like_fb", &B::like_fb},
    {"like_insta", &B::like_insta},
    {"like_youtube", &B::like_youtube},
    {"video_reward", &B::video_reward},
    {"openFutureAd", &B::openFutureAd},
    {"closeFutureAd", &B::closeFutureAd},
    {"next_textsize", &B::next_textsize},
    {"prev_textsize", &B::prev_textsize},
    {"next_music", &B::next_music},
    {"prev_music", &B::prev_music},
    {"next_analytics", &B::next_analytics},
    {"prev_analytics", &B::prev_analytics},
    {"next_sound", &B::next_sound},
    {"prev_sound", &B::prev_sound},
    {"controls", &B::controls},
    {"controls_back", &B::controls_back},
};

// Next is +1, previous -1, both wrapping round `count`.
int Wrap(int index, int direction, int count) {
    // The remainder of a negative number is negative in C++, hence the extra `+ count` and second
    // remainder. Stepping back from 0 with a count of 4 gives -1, then 3; stepping on from 3 gives
    // 4, then 0.
    return ((index + direction) % count + count) % count;
}

// A label the scene left unset is skipped, so the setting itself is still stored when there is
// nowhere to show it.
void Show(const Ref<Label>& label, std::string text) {
    if (Label* shown = label.Get()) {
        shown->SetText(std::move(text));
    }
}

} // namespace

// The span points at a constant table with static lifetime, so callers may keep it.
std::span<const B::FlagEntry> MainMenu_Buttons::Flags() {
    return kFlags;
}

// Only adds a flag and never clears the others. With two flags set on one button, the one tested
// earlier in OnClick wins.
bool MainMenu_Buttons::SetFlag(std::string_view name) {
    for (const FlagEntry& entry : kFlags) {
        if (name == entry.name) {
            this->*entry.member = true;
            return true;
        }
    }
    return false;
}

// The table and OnClick's chain run in the same order, so with several flags set this still names
// the one a click would act on. The empty result means that no flag is set.
std::string_view MainMenu_Buttons::FlagName() const {
    for (const FlagEntry& entry : kFlags) {
        if (this->*entry.member) {
            return entry.name;
        }
    }
    return {};
}

void MainMenu_Buttons::StepMetrics() {
    // Any stored value other than 1 counts as 0, so the flip below always lands on 0 or 1.
    metrics_index = Level::GetSpeedMetrics() == 1 ? 1 : 0;
    // Two units: next and previous both switch.
    metrics_index = 1 - metrics_index;
    Show(mainMenu->metrics_label, metrics_index == 1 ? "MPH" : "KMH");
    Level::SetSpeedMetrics(metrics_index);
    Level::SetMetricsManual(1);
}

void MainMenu_Buttons::StepGraphics(int direction) {
    // A stored "very low" (-1) is no stepper position: the index keeps its last value.
    if (const int range = Level::GetDeviceRange(); range >= 0 && range <= 3) {
        graphics_index = range;
    }
    // Four positions: from a stored 3, next wraps to 0, and from 0, previous wraps to 3.
    graphics_index = Wrap(graphics_index, direction, 4);
    Level::SetDeviceRange(graphics_index);
    Show(mainMenu->graphics_label, MainMenu::QualityText(graphics_index));
    Level::SetDeviceRangeManual(1);
}

void MainMenu_Buttons::StepResolution(int direction) {
    // A stored value outside 0 to 2 is ignored and the step starts from the index this button last
    // held, which is 0 on a fresh one.
    if (const int resolution = Level::GetResolution(); resolution >= 0 && resolution <= 2) {
        resolution_index = resolution;
    }
    // Resolution has three positions against four for graphics, so next from 2 returns to 0. Both
    // use QualityText for their words.
    resolution_index = Wrap(resolution_index, direction, 3);
    Level::SetResolution(resolution_index);
    Show(mainMenu->resolution_label, MainMenu::QualityText(resolution_index));
    Level::SetResolutionManual(1);
}

void MainMenu_Buttons::StepLanguage(int direction) {
    const std::string lang = Level::GetLang();
    const auto& names = MainMenu::kLanguages;
    // `lang` is a std::string, so the comparison is by content and not by pointer. A stored name
    // that is not in the list leaves language_index as it was, and the step goes on from there.
    if (const auto found = std::find(names.begin(), names.end(), lang); found != names.end()) {
        language_index = static_cast<int>(found - names.begin());
    }
    // The ring size comes from the list itself, so adding a language needs no change here. From
    // "English" at 0, previous gives 5, "Brazilian".
    language_index = Wrap(language_index, direction, static_cast<int>(names.size()));
    const char* name = names[static_cast<std::size_t>(language_index)];
    Show(mainMenu->language_label, name);
    Level::SetLang(name);
    // Every label bound to a key follows at once; the two quality labels hold plain text and are redone.
    Localization::SetLanguage(name);
    // The clamps are for display only: a stored device range of -1 is shown with the text for 0,
    // and the stored value stays untouched. The labels are filled after SetLanguage so that
    // QualityText answers in the new language.
    const int range = std::clamp(Level::GetDeviceRange(), 0, 3);
    Show(mainMenu->graphics_label, MainMenu::QualityText(range));
    Show(mainMenu->resolution_label, MainMenu::QualityText(std::clamp(Level::GetResolution(), 0, 2)));
}

void MainMenu_Buttons::StepTextSize(int direction) {
    const auto& sizes = MainMenu::kTextSizes;
    const float stored = Level::GetTextSize();
    // The nearest step to the stored size, so a size written by hand still steps sensibly.
    int index = 0;
    for (int i = 1; i < static_cast<int>(sizes.size()); ++i) {
        // The strict comparison keeps the lower step on a tie. A stored 1.35 is nearest to 1.4 at
        // index 2, so next gives 1.6; a stored 5.0 matches 1.6 at index 3, so next wraps to 1.0.
        if (std::abs(sizes[static_cast<std::size_t>(i)] - stored) <
            std::abs(sizes[static_cast<std::size_t>(index)] - stored)) {
            index = i;
        }
    }
    index = Wrap(index, direction, static_cast<int>(sizes.size()));
    Level::SetTextSize(sizes[static_cast<std::size_t>(index)]);
    // The new size must be in the store first, because ShowExtraSettings reads the values from
    // there to show and apply them.
    mainMenu->ShowExtraSettings();
}

void MainMenu_Buttons::StepVolume(bool music, int direction) {
    const float stored = music ? Level::GetMusicVolume() : Level::GetVolume();
    const int steps = MainMenu::kVolumeSteps;
    // Five steps make six positions, 0 to 5, hence `steps + 1`. Rounding absorbs float error and
    // off-step values: a stored 0.8 becomes 4 and next gives 5, which is 1.0; one more next wraps
    // to 0, which is silence. Previous from 0 jumps to full volume.
    const int index = Wrap(static_cast<int>(std::lround(stored * static_cast<float>(steps))), direction, steps + 1);
    const float value = static_cast<float>(index) / static_cast<float>(steps);
    if (music) {
        Level::SetMusicVolume(value);
    } else {
        Level::SetVolume(value);
        // Heard at once; the game scene comes up to the same volume.
        AudioListener::SetVolume(value);
    }
    mainMenu->ShowExtraSettings();
}

// `mark` is the Level setter that records this particular gift as taken, which lets the three like
// buttons share one path. The refresh comes last so that it sees both the new coin total and the
// mark.
void MainMenu_Buttons::Like(std::string_view address, void (*mark)(int)) {
    MainMenu::OpenLink(address);
    mainMenu->SetPanel(MainMenu::kMainPage);
    Level::SetTotalCoins(Level::GetTotalCoins() + MainMenu::kGiftCoins);
    mark(1);
    mainMenu->RefreshStats();
}

void MainMenu_Buttons::OnClick() {
    MainMenu* menu = mainMenu.Get();
    if (menu == nullptr) {
        return;
    }
    // Only one branch runs per click. Where a next and a previous flag share a branch, next wins
    // if both are set.
    if (back) {
        menu->SetPanel(MainMenu::kMainPage);
    } else if (start) {
        AdService::Current().ShowNativeAd();
        menu->StartGame();
    } else if (settings) {
        AdService::Current().ShowNativeAd();
        menu->SetPanel(MainMenu::kSettingsPage);
    } else if (about) {
        menu->SetPanel(MainMenu::kAboutPage);
    } else if (reset) {
        menu->SetPanel(MainMenu::kResetPage);
    } else if (quit) {
        menu->SetPanel(MainMenu::kQuitPage);
    } else if (gift_btn) {
        menu->SetPanel(MainMenu::kGiftPage);
    } else if (close) {
        Log::Debug("CLOSE");
        menu->CloseOthers(MainMenu::kMainPage);
    } else if (reset_yes) {
        menu->CloseOthers(MainMenu::kMainPage);
        if (CloudSave* cloud = menu->cloudSave.Get()) {
            cloud->SaveToCloud();
        }
        Level::DeleteAll();
        if (CloudSave* cloud = menu->cloudSave.Get()) {
            cloud->LoadFromCloud();
        }
        PluginsWrapper::ClearLoginData();
        menu->RefreshStats();
    } else if (quit_yes) {
        AdService::Current().ExitGame();
    } else if (next_metrics || prev_metrics) {
        // No direction is passed because with two units both arrows do the same thing.
        StepMetrics();
    } else if (next_graphics || prev_graphics) {
        StepGraphics(next_graphics ? 1 : -1);
    } else if (next_resolution || prev_resolution) {
        StepResolution(next_resolution ? 1 : -1);
    } else if (next_language || prev_language) {
        StepLanguage(next_language ? 1 : -1);
    } else if (share_fb) {
        PluginsWrapper::ShareFB();
    } else if (share_google) {
        PluginsWrapper::ShareGoogle();
    } else if (login_fb) {
        PluginsWrapper::LoginFB();
    } else if (login_reset) {
        AdService::Current().ShowNativeAd();
        PluginsWrapper::ClearLoginData();
    } else if (cloud_save || cloud_load) {
        if (CloudSave* cloud = menu->cloudSave.Get()) {
            // With both flags set, saving wins. Without a CloudSave on the menu the click does
            // nothing.
            cloud_save ? cloud->SaveToCloud() : cloud->LoadFromCloud();
        }
    } else if (about_site) {
        MainMenu::OpenLink(kSite);
    } else if (about_fb) {
        MainMenu::OpenLink(kFacebook);
    } else if (about_google) {
        MainMenu::OpenLink(kGoogle);
    } else if (about_insta) {
        MainMenu::OpenLink(kInstagram);
    } else if (about_youtube) {
        MainMenu::OpenLink(kYoutube);
    } else if (moreGames) {
        MainMenu::OpenLink(kStorePage);
    } else if (privacy_policy) {
        if (PrivacyPolicy* policy = gameObject().GetComponent<PrivacyPolicy>()) {
            policy->OnClick();
        } else {
            Log::Warning("The privacy-policy button {} has no PrivacyPolicy", gameObject().Name());
        }
    } else if (like_fb) {
        Like(kFacebook, &Level::SetFbLiked);
    } else if (like_insta) {
        Like(kInstagram, &Level::SetInstagram);
    } else if (like_youtube) {
        Like(kYoutube, &Level::SetYoutube);
    } else if (video_reward) {
        PluginsWrapper::ShowRewardedAdUnity();
        // The gift is paid and marked taken by `MainMenu::VideoGift` when the video has been watched.
        AdService::Current().ShowRewardedVideo("CoinsAds", menu->gameObject().Name(), "VideoGift");
    } else if (openFutureAd) {
        // Opening the promotion sets its counter to 100 outright, while closing it below only adds
        // 1: three closes from 0 leave 3, and one opening then makes it 100. An ad with an empty
        // `variabila` has no counter to write. The menu returns to the main page in either case,
        // even with no ad present.
        if (const FutureAd* ad = menu->futureAd.Get()) {
            MainMenu::OpenLink(ad->link_app);
            menu->SetPanel(MainMenu::kMainPage);
            if (!ad->variabila.empty()) {
                Level::SetPromotionCounter(ad->variabila, 100);
            }
        } else {
            menu->SetPanel(MainMenu::kMainPage);
        }
    } else if (closeFutureAd) {
        menu->SetPanel(MainMenu::kMainPage);
        if (const FutureAd* ad = menu->futureAd.Get(); ad != nullptr && !ad->variabila.empty()) {
            Level::SetPromotionCounter(ad->variabila, Level::GetPromotionCounter(ad->variabila) + 1);
        }
    } else if (next_textsize || prev_textsize) {
        StepTextSize(next_textsize ? 1 : -1);
    } else if (next_music || prev_music) {
        StepVolume(true, next_music ? 1 : -1);
    } else if (next_analytics || prev_analytics) {
        // Any non-zero opt-out becomes 0 and 0 becomes 1, so either arrow toggles it.
        Level::SetAnalyticsOptOut(Level::GetAnalyticsOptOut() != 0 ? 0 : 1);
        mainMenu->ShowExtraSettings();
    } else if (next_sound || prev_sound) {
        StepVolume(false, next_sound ? 1 : -1);
    } else if (controls) {
        menu->SetPanel(MainMenu::kControlsPage);
    } else if (controls_back) {
        // The key bindings page goes back to the settings page it was opened from, not to the main
        // page as `back` does.
        menu->SetPanel(MainMenu::kSettingsPage);
    }
}

} // namespace rh
