#pragma once

#include "platform/anim/AnimatedProperties.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"

#include <set>
#include <string>
#include <vector>

namespace rh {

/// Shared by `Animator` and `Animation`: what one player writes to its object in one frame. Clips are added with a
/// weight; on `Apply` each animated property becomes the weighted mix of the samples and of its present value for
/// whatever weight is left below 1 (above 1 the samples are averaged). So a property that only the fading-out clip
/// animates stays where it was, and a cross-fade from nothing eases in from the present pose.
class PoseBlend {
public:
    /// `reported` keeps the paths and bindings already logged as missing, so a bad clip is logged once per player.
    PoseBlend(Component& owner, std::set<std::string>& reported) : owner_(owner), reported_(reported) {}

    void Add(const AnimationClip& clip, float local_time, float weight);
    void Apply();

private:
    struct Channel {
        Transform* target;
        AnimatedProperty property;
        const AnimatedProperties::Binding* binding;
        Vector3 sum{0.0f};
        Quaternion rotation_sum{0.0f, 0.0f, 0.0f, 0.0f};
        Quaternion rotation_reference{1.0f, 0.0f, 0.0f, 0.0f};
        float weight = 0.0f;
    };
    Channel* FindChannel(Transform* target, AnimatedProperty property, const AnimatedProperties::Binding* binding);
    void ReportOnce(const std::string& key, const std::string& message);

    Component& owner_;
    std::set<std::string>& reported_;
    std::vector<Channel> channels_;
};

/// Calls the events of `clip` whose moments the playback passed going from `from` to `to` seconds of playback time
/// (not wrapped: looping clips fire once per lap). `include_from` also fires events exactly at `from`, for the
/// first step after a clip starts.
void FireAnimationEvents(Component& owner, const AnimationClip& clip, WrapMode wrap, double from, double to,
                         bool include_from, std::set<std::string>& reported);

} // namespace rh
