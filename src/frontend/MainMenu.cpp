/*
 * Runs the main menu: shows the stored settings, opens and shuts the pages, pays the video gift,
 * offers a promotion and fades out into the loading scene. `Back`, the back key and the promotion
 * all change pages through `SetPanel`, which keeps `currentPanel` in step with what is open.
 * Settings, coins and counters live in `Level`, so they outlast the scene, and the labels are only
 * copies of them. The fades are sequences that fetch their widget again after each wait, because
 * it may be gone by then.
 */
#include "frontend/MainMenu.h"

#include "frontend/CustomPanel.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/net/OpenUrl.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Label.h"
#include "platform/ui/Localization.h"
#include "platform/ui/TextureWidget.h"
#include "platform/ui/UiSystem.h"
#include "railway/Pasager.h"
#include "railway/Station.h"
#include "services/AdService.h"
#include "services/FutureAd.h"
#include "services/PluginsWrapper.h"
#include "store/CloudSave.h"
#include "store/DateTimeText.h"
#include "store/Level.h"

#include <algorithm>
#include <cmath>

namespace rh {

namespace {

std::uint64_t UploadPromotionPicture(const PromotionPicture& picture) {
    return RenderWorld::Get().UploadPicture(picture.width, picture.height, picture.rgba);
}

void SetLabel(const Ref<Label>& label, std::string text) {
    if (Label* shown = label.Get()) {
        shown->SetText(std::move(text));
    }
}

} // namespace

void MainMenu::Awake() {
    if (Widget* black = transition.Get()) {
        black->gameObject().SetActive(true);
    }
    fade_to_transparent = true;
    // The fades add up `deltaTime`, so with the time scale still at zero the black widget would
    // never clear.
    Time::SetTimeScale(1.0f);
    InitHumans();
}

void MainMenu::Start() {
    if (PluginsWrapper* plugins = pluginsWrapper.Get()) {
        plugins->InitiateMainMenu();
    }
    InitializeSettings();
    // This comes before `RefreshStats`, which reads the flag that this call may clear; the other
    // way round, a gift that is due again would stay hidden for this visit.
    CheckForReward();
    RefreshStats();
    ShowExtraSettings();
}

void MainMenu::InitHumans() {
    Log::Debug("init Humans");
    if (Station* stop = station.Get()) {
        for (const Ref<Pasager>& person : stop->pasageri) {
            if (Pasager* walker = person.Get()) {
                walker->ExitBus();
            }
        }
    }
}

void MainMenu::InitializeSettings() {
    // The plain texts of a first visit; a stepper replaces them with the localised ones.
    static constexpr const char* kGraphics[] = {"非常低", "低", "中", "高", "超高"};
    static constexpr const char* kResolution[] = {"低", "中", "高"};
    // Ranges start at -1, so the index is shifted by one: -1 picks the first text and 3 the fifth.
    // A value outside the table leaves the label as it is.
    if (const int range = Level::GetDeviceRange(); range >= -1 && range <= 3) {
        SetLabel(graphics_label, kGraphics[range + 1]);
    }
    if (const int resolution = Level::GetResolution(); resolution >= 0 && resolution <= 2) {
        SetLabel(resolution_label, kResolution[resolution]);
    }
    if (const int metrics = Level::GetSpeedMetrics(); metrics == 0 || metrics == 1) {
        SetLabel(metrics_label, metrics == 0 ? "KM/H" : "MPH");
    }
    const std::string lang = Level::GetLang();
    // Only a listed language is applied. Otherwise the interface keeps the language already set,
    // such as the one chosen at boot.
    if (std::find(kLanguages.begin(), kLanguages.end(), lang) != kLanguages.end()) {
        Localization::SetLanguage(lang);
        SetLabel(language_label, lang);
    }
}

void MainMenu::ShowExtraSettings() {
    const float text_size = Level::GetTextSize();
    Engine::Current().Service<UiSystem>().SetTextScale(text_size);
    SetLabel(textsize_label, PercentText(text_size));
    const float music = Level::GetMusicVolume();
    Engine::Current().Service<AudioMixer>().music_volume = music;
    SetLabel(music_label, PercentText(music));
    // The listener's volume itself belongs to the fades; the stored value is what the game scene comes up to.
    SetLabel(sound_label, PercentText(Level::GetVolume()));
    SetLabel(analytics_label, Localization::Get(Level::GetAnalyticsOptOut() != 0 ? "menu_off" : "menu_on"));
}

void MainMenu::CheckForReward() {
    if (Level::GetVideoRewardTime().empty()) {
        return;
    }
    const auto taken = Level::GetVideoRewardInstant();
    if (!taken) {
        Log::Debug("Reward time '{}' cannot be read", Level::GetVideoRewardTime());
        return;
    }
    const auto now = wall_clock();
    const double hours = std::chrono::duration<double, std::ratio<3600>>(now - *taken).count();
    Log::Debug("Reward time {} now {} hours {:.2f}", Level::GetVideoRewardTime(), FormatDateTimeText(now), hours);
    // The durations are compared directly; `hours` serves the log alone. If the clock was set
    // back, the difference is negative and the gift stays withheld. The stored time is not erased,
    // only the flag.
    if (now - *taken > kRewardPause) {
        Level::SetVideoRewardDone(0);
    }
}

void MainMenu::RefreshStats() {
    // The social markers only ever go away here; reset brings them back on the next visit.
    if (Level::GetFbLiked() == 1 && gift_like) {
        gift_like->SetActive(false);
    }
    if (Level::GetYoutube() == 1 && gift_subscribe) {
        gift_subscribe->SetActive(false);
    }
    if (Level::GetInstagram() == 1 && gift_instagram) {
        gift_instagram->SetActive(false);
    }
    if (gift_rewarded) {
        // Unlike the social markers, this one is switched both ways, since the flag is cleared
        // again after the pause.
        gift_rewarded->SetActive(Level::GetVideoRewardDone() != 1);
    }
}

void MainMenu::VideoGift() {
    // The ad service may report one video twice; the gift pays once until it comes back.
    if (Level::GetVideoRewardDone() == 1) {
        return;
    }
    Level::SetTotalCoins(Level::GetTotalCoins() + kGiftCoins);
    Level::SetVideoRewardDone(1);
    // Starts the pause that `CheckForReward` measures when the menu is next opened.
    Level::SetVideoRewardInstant(wall_clock());
    Log::Info("Video reward taken at {}", Level::GetVideoRewardTime());
    RefreshStats();
}

const InvokeTable* MainMenu::GetInvokeTable() const {
    static const InvokeTable table = InvokeTable::Of<MainMenu>({{"VideoGift", &MainMenu::VideoGift}});
    return &table;
}

// Gives null for the main page, which consists of two panels that `SetPanel` opens itself, and for
// an unknown number. Callers must test the result.
CustomPanel* MainMenu::PanelOf(int p) const {
    switch (p) {
    case kAboutPage:
        return Panel_About.Get();
    case kSettingsPage:
        return Panel_Settings.Get();
    case kResetPage:
        return Panel_Reset.Get();
    case kQuitPage:
        return Panel_Quit.Get();
    case kGiftPage:
        return Panel_Gift.Get();
    case kAdPage:
        return Panel_Ad.Get();
    case kControlsPage:
        return Panel_Controls.Get();
    default:
        return nullptr;
    }
}

void MainMenu::SetPanel(int p) {
    lastPanel = currentPanel;
    currentPanel = p;
    if (p == kMainPage) {
        for (CustomPanel* panel : {Panel_Main.Get(), Panel_Left.Get()}) {
            if (panel != nullptr) {
                panel->Open();
            }
        }
    } else if (CustomPanel* panel = PanelOf(p)) {
        panel->Open();
    }
    // The main and left panels are not among those closed here, so they stay open while another
    // page is shown. For the main page itself, each open page is shut.
    CloseOthers(p);
}

void MainMenu::CloseOthers(int p) {
    // The loop relies on the page numbers: a new page must lie between these two constants and
    // have its case in `PanelOf`, or it will not be shut when another opens.
    for (int other = kAboutPage; other <= kControlsPage; ++other) {
        CustomPanel* panel = PanelOf(other);
        // Only an open or opening panel zooms shut; the others stay as they are.
        if (other != p && panel != nullptr && panel->gameObject().activeSelf()) {
            panel->Close();
        }
    }
}

void MainMenu::Back() {
    SetPanel(kMainPage);
}

void MainMenu::StartGame() {
    if (Widget* black = transition.Get()) {
        black->gameObject().SetActive(true);
    }
    // Set before the scene changes, because the loading scene reads it at its start to choose
    // between the game and the menu.
    Level::loadGame = 1;
    StartSequence(FadeIn(transition, 1.0f, true));
    // At 0.8 s this ends before the one-second fade to black, so the sound is already silent when
    // the scene is replaced.
    StartSequence(VolumeFader(false, 0.8f));
}

Sequence MainMenu::FadeIn(Ref<Widget> w, float durationInSeconds, bool load_level) {
    float elapsed = 0.0f;
    while (elapsed < durationInSeconds) {
        if (Widget* widget = w.Get()) {
            widget->SetAlpha(elapsed / durationInSeconds);
        }
        co_await NextFrame{};
        elapsed += Time::deltaTime();
    }
    if (Widget* widget = w.Get()) {
        // The loop ends without drawing the last step. With frames of 0.3 s over 1 s it sets 0,
        // 0.3, 0.6 and 0.9, then leaves at 1.2, so full black is set here.
        widget->SetAlpha(1.0f);
    }
    // Outside the widget test, so the game still loads when there is no widget to fade.
    if (load_level) {
        SceneManager::LoadScene("LoadGameplay");
    }
}

Sequence MainMenu::FadeOuter(Ref<Widget> w, float durationInSeconds) {
    // Fades from the alpha the widget has now, so there is no jump: from 0.8 it stands at 0.4
    // halfway through.
    const float from = w ? w->alpha() : 0.0f;
    float elapsed = 0.0f;
    while (elapsed < durationInSeconds) {
        if (Widget* widget = w.Get()) {
            widget->SetAlpha(from * (1.0f - elapsed / durationInSeconds));
        }
        co_await NextFrame{};
        elapsed += Time::deltaTime();
    }
    if (Widget* widget = w.Get()) {
        widget->SetAlpha(0.0f);
    }
}

Sequence MainMenu::VolumeFader(bool on, float durationInSeconds) {
    // Starts from the volume heard at this moment, so a fade that begins at a partial volume does
    // not jump.
    const float from = AudioListener::volume();
    const float to = on ? Level::GetVolume() : 0.0f;
    float elapsed = 0.0f;
    // A duration of zero skips the loop, so nothing is divided by it and the target is set at
    // once.
    while (elapsed < durationInSeconds) {
        AudioListener::SetVolume(from + (to - from) * (elapsed / durationInSeconds));
        co_await NextFrame{};
        elapsed += Time::deltaTime();
    }
    AudioListener::SetVolume(to);
}

void MainMenu::Update() {
    // While an ad covers the screen the key is ignored, as it would otherwise change the page
    // hidden behind the ad.
    if (Input::GetKeyDown(kBackKey) && currentPanel != kMainPage && !AdService::Current().CoversScreen()) {
        SetPanel(kMainPage);
    }
    PollPromotion();
}

// Called on each update until the offer is settled: it waits for the key and the picture, then
// shows the page once and clears `isNotShownAd`, which also keeps the picture from being uploaded
// again.
void MainMenu::PollPromotion() {
    const FutureAd* ad = futureAd.Get();
    if (!isNotShownAd || ad == nullptr || ad->variabila.empty()) {
        return;
    }
    const int counter = Level::GetPromotionCounter(ad->variabila);
    // Counting from 0, a promotion is shown five times: the showing at 4 stores 5, and the next
    // visit stops here.
    if (counter > 4) {
        isNotShownAd = false;
        return;
    }
    // The flag stays set, so a picture that arrives later is still shown, and the showing is not
    // counted before then.
    if (!ad->textura) {
        return;
    }
    if (TextureWidget* picture = adTexture.Get()) {
        picture->texture_id = UploadPromotionPicture(*ad->textura);
    }
    SetPanel(kAdPage);
    Level::SetPromotionCounter(ad->variabila, counter + 1);
    isNotShownAd = false;
}

void MainMenu::LateUpdate() {
    if (!fade_to_transparent) {
        return;
    }
    // Cleared at once so that the fade is started a single time; a second one would work on the
    // same alpha.
    fade_to_transparent = false;
    StartSequence(FadeOuter(transition, 1.5f));
    if (Widget* black = transition.Get(); black != nullptr && black->alpha() <= 0.1f) {
        black->gameObject().SetActive(false);
    }
}

void MainMenu::OpenLink(std::string_view address) {
    Log::Info("Open URL: {}", address);
    OpenUrl(address);
}

std::string MainMenu::QualityText(int index) {
    static constexpr const char* kKeys[] = {"Low", "Medium", "High", "Ultra"};
    // The range test guards the array; an index outside 0 to 3 gives an empty text.
    return index >= 0 && index <= 3 ? Localization::Get(kKeys[index]) : std::string();
}

std::string MainMenu::PercentText(float value) {
    // Rounds to the nearest percent: 0.856 becomes 86%, where a plain cast would give 85%.
    return std::to_string(static_cast<int>(std::lround(value * 100.0f))) + "%";
}

} // namespace rh
