#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

/// The process's ad service: native ads between actions, rewarded videos that pay through a callback by name,
/// and the game's exit. Callers never wait for it and never look at a result.
class AdService {
public:
    virtual ~AdService() = default;

    virtual void ShowNativeAd() = 0;
    /// When the player has watched the video, the service calls the method `callback` (by its invoke-table name)
    /// on the components of the scene object named `source`.
    virtual void ShowRewardedVideo(std::string_view placement, std::string_view source, std::string_view callback) = 0;
    virtual void ExitGame() = 0;

    /// The installed service; without one a `LocalAdService` is created on first use.
    static AdService& Current();
    static void Use(std::unique_ptr<AdService> service);
    /// Drops the installed service.
    static void Reset();

    /// Calls `callback` on every component of the object named `source` that publishes it; false when none did.
    static bool DeliverReward(std::string_view source, std::string_view callback);
};

/// The ad service on a machine without an ad network: it records every request so the game (and its tests) can
/// see what was asked, and pays a rewarded video at once when `watch_videos` is set.
class LocalAdService final : public AdService {
public:
    struct VideoRequest {
        std::string placement;
        std::string source;
        std::string callback;
    };

    int native_ads = 0;
    int exits = 0;
    std::vector<VideoRequest> videos;
    bool watch_videos = false;

    void ShowNativeAd() override;
    void ShowRewardedVideo(std::string_view placement, std::string_view source, std::string_view callback) override;
    void ExitGame() override;
};

} // namespace rh
