/*
 * Keeps one ad service for the process and pays rewards by looking up a scene object and then a
 * method by name. The local service records each request first and may pay within the same call.
 */
#include "services/AdService.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace rh {

namespace {

std::unique_ptr<AdService>& Installed() {
    static std::unique_ptr<AdService> service;
    return service;
}

} // namespace

AdService& AdService::Current() {
    // An empty slot is filled here, so the call still works after Reset. The reference returned is
    // good only until Use or Reset replaces the service.
    std::unique_ptr<AdService>& service = Installed();
    if (!service) {
        service = std::make_unique<LocalAdService>();
    }
    return *service;
}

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
    for (const auto& component : target->Components()) {
        const InvokeTable* table = component->GetInvokeTable();
        const InvokeTable::Method* method = table != nullptr ? table->Find(callback) : nullptr;
        if (method != nullptr) {
            (*method)(*component);
            // The search goes on after a hit, so two components publishing the same name are both
            // called.
            delivered = true;
        }
    }
    return delivered;
}

void LocalAdService::ShowNativeAd() {
    ++native_ads;
}

void LocalAdService::ShowRewardedVideo(std::string_view placement, std::string_view source, std::string_view callback) {
    videos.push_back({std::string(placement), std::string(source), std::string(callback)});
    if (watch_videos) {
        DeliverReward(source, callback);
    }
}

void LocalAdService::ExitGame() {
    ++exits;
}

} // namespace rh
