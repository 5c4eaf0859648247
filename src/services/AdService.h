#pragma once

#include "platform/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

class AdNativeCard;
class AdVideoPanel;

/// The process's ad service: native ads between actions, rewarded videos that pay through a callback by name,
/// and the game's exit. Callers never wait for it and never look at a result.
class AdService {
public:
    virtual ~AdService() = default;

    virtual void ShowNativeAd() = 0;
    /// When the player has watched the video, the service calls the method `callback` (by its invoke-table name)
    /// on the components of the scene object named `source`, once, on the main thread. A video skipped or cut
    /// short by a scene change pays nothing.
    virtual void ShowRewardedVideo(std::string_view placement, std::string_view source, std::string_view callback) = 0;
    /// Ends the game through the engine's quit: the frame loop stops after this frame and the run closes as usual.
    virtual void ExitGame() = 0;
    /// A video covers the screen: the keys and buttons behind it must not act on what the player cannot see.
    virtual bool CoversScreen() const { return false; }

    /// The installed service; without one a `LocalAdService` is created on first use.
    static AdService& Current();
    static void Use(std::unique_ptr<AdService> service);
    /// Drops the installed service.
    static void Reset();

    /// Calls `callback` on every component of the object named `source` that publishes it; false when none did.
    static bool DeliverReward(std::string_view source, std::string_view callback);
};

/// The ad service on a machine without an ad network: it shows the game's own adverts on screen (a native card and
/// a rewarded video with a countdown), and records every request so the game (and its tests) can see what was
/// asked. Tests and headless runs choose how rewarded videos end with `videos`.
class LocalAdService final : public AdService {
public:
    enum class VideoAnswer {
        /// On screen: the player watches the countdown or skips it; native ads show their card.
        OnScreen,
        /// Paid at once, as if watched to the end.
        Watch,
        /// Given up at once.
        Skip,
        /// Never ends: asked for and never paid.
        Pending,
    };
    struct VideoRequest {
        std::string placement;
        std::string source;
        std::string callback;
    };

    int native_ads = 0;
    int exits = 0;
    std::vector<VideoRequest> videos;
    VideoAnswer answer = VideoAnswer::OnScreen;
    /// Pays every video at once, whatever `answer` says.
    bool watch_videos = false;

    /// The video on screen now, or null.
    AdVideoPanel* ShowingVideo() const;
    AdNativeCard* ShowingNativeAd() const;

    void ShowNativeAd() override;
    void ShowRewardedVideo(std::string_view placement, std::string_view source, std::string_view callback) override;
    void ExitGame() override;
    /// Also in the frame a video ended in: the key that closed it reaches nothing behind it.
    bool CoversScreen() const override;

private:
    Ref<AdNativeCard> native_card_;
    Ref<AdVideoPanel> video_panel_;
};

} // namespace rh
