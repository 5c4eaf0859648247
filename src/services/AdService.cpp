/*
 * Holds the one installed ad service and implements the local one, which records each request
 * before deciding whether anything appears on screen. Rewards travel by name: a request carries an
 * object name and a method name, and DeliverReward looks both up only when the reward is due.
 */
#include "services/AdService.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "services/AdNativeCard.h"
#include "services/AdVideoPanel.h"

namespace rh {

namespace {

// A static inside a function is built on the first call, so the service can be used during
// start-up whatever the order in which other statics are set up.
std::unique_ptr<AdService>& Installed() {
    static std::unique_ptr<AdService> service;
    return service;
}

} // namespace

AdService& AdService::Current() {
    std::unique_ptr<AdService>& service = Installed();
    if (!service) {
        service = std::make_unique<LocalAdService>();
    }
    return *service;
}

// Replacing the service destroys the previous one, so a reference taken from Current must not be
// kept across Use or Reset. After a null pointer, the next Current creates a LocalAdService.
void AdService::Use(std::unique_ptr<AdService> service) {
    Installed() = std::move(service);
}

void AdService::Reset() {
    Installed().reset();
}

bool AdService::DeliverReward(std::string_view source, std::string_view callback) {
    GameObject* target = GameObject::Find(source);
    if (target == nullptr) {
        Log::Warning("Reward target \"{}\" not found", source);
        return false;
    }
    bool delivered = false;
    // Does not stop at the first match: two components that publish the same name are both called.
    for (const auto& component : target->Components()) {
        const InvokeTable* table = component->GetInvokeTable();
        const InvokeTable::Method* method = table != nullptr ? table->Find(callback) : nullptr;
        if (method != nullptr) {
            (*method)(*component);
            delivered = true;
        }
    }
    return delivered;
}

AdVideoPanel* LocalAdService::ShowingVideo() const {
    AdVideoPanel* panel = video_panel_.Get();
    // An ended panel lives on until the frame is over. During that time this returns null while
    // CoversScreen still says true.
    return panel != nullptr && !panel->Ended() ? panel : nullptr;
}

bool LocalAdService::CoversScreen() const {
    return video_panel_.Get() != nullptr;
}

AdNativeCard* LocalAdService::ShowingNativeAd() const {
    return native_card_.Get();
}

void LocalAdService::ShowNativeAd() {
    // Counted before the checks, so requests that show no card are in the record too.
    ++native_ads;
    // A card is no reason to open the screen's interface where there is no engine (a plain unit test).
    if (answer != VideoAnswer::OnScreen || watch_videos || !Engine::Exists()) {
        return;
    }
    if (AdNativeCard* card = native_card_.Get()) {
        card->Renew();
        return;
    }
    native_card_ = &AdNativeCard::Open();
}

void LocalAdService::ShowRewardedVideo(std::string_view placement, std::string_view source, std::string_view callback) {
    videos.push_back({std::string(placement), std::string(source), std::string(callback)});
    const VideoAnswer how = watch_videos ? VideoAnswer::Watch : answer;
    switch (how) {
    case VideoAnswer::Watch:
        // The reward is paid inside this call, before ShowRewardedVideo returns to its caller.
        DeliverReward(source, callback);
        return;
    case VideoAnswer::Skip:
    case VideoAnswer::Pending:
        return;
    case VideoAnswer::OnScreen:
        break;
    }
    if (!Engine::Exists()) {
        return;
    }
    // One video at a time: the one playing covers the screen, so a second request cannot come from the player.
    if (ShowingVideo() != nullptr) {
        Log::Warning("Rewarded video \"{}\" asked for while another plays; ignored", placement);
        return;
    }
    video_panel_ = &AdVideoPanel::Open(source, callback);
}

void LocalAdService::ExitGame() {
    ++exits;
    if (Engine::Exists()) {
        Engine::Current().RequestQuit();
    }
}

} // namespace rh
