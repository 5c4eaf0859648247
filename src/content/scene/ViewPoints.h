#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

class Camera;
struct WorldDescription;

/// The named views of the gameplay world, for pictures of it: "start", "city", "station", "junction", "bridge",
/// "tunnel", "desert", "snow", "garage", "night", "traffic", "night-traffic", "crossing", "tram".
std::vector<std::string> ViewNames();

/// Whether `name` is one of `ViewNames()`; when it is not, logs one line that lists them.
bool IsViewName(std::string_view name);

/// Where a view looks from and at.
struct ViewShot {
    Vector3 eye{0.0f};
    Vector3 subject{0.0f};
};

/// The shot of view `name` over `world`, worked out from its description alone; none for an unknown name.
std::optional<ViewShot> ComputeView(std::string_view name, const WorldDescription& world);

/// Puts the loaded gameplay scene's camera on view `name`: the main camera's own scripts and the intro are
/// switched off so they leave it there; "station" also sets a passenger train at a platform, "night" turns the
/// clock to night and "garage" opens the garage. Returns the camera now showing the view, or null with one
/// logged line (an unknown name, no gameplay scene loaded).
Camera* ApplyView(std::string_view name);

/// Applies a view once the gameplay session has run `settle_frames` frames, then holds the camera there against
/// whatever else moves it. Call `Step` once after every frame.
class ViewDirector {
public:
    ViewDirector(std::string name, int settle_frames);

    /// False once applying the view has failed.
    bool Step();
    bool applied() const { return applied_; }
    /// The camera showing the view once applied, else null.
    Camera* camera() const;

private:
    std::string name_;
    int frames_left_ = 0;
    int frames_without_scene_ = 0;
    bool failed_ = false;
    bool applied_ = false;
    bool hold_pose_ = true;
    Ref<Camera> camera_;
    ViewShot shot_;
};

} // namespace rh
