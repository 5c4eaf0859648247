#pragma once

#include "platform/core/Math.h"

#include <string>
#include <utility>
#include <vector>

namespace rh {

/// What a clip does once its time passes the end.
enum class WrapMode {
    Once,        // stops at the end, leaving the last pose in place
    Loop,        // starts over
    PingPong,    // runs back and forth
    ClampForever // holds the last pose and counts as playing
};

/// Which clock a player runs on: game time (frozen at time scale 0) or real frame time (for menus shown while the
/// game is frozen).
enum class AnimationUpdateMode { Normal, UnscaledTime };

/// How a track moves between two keys.
enum class Interpolation {
    Linear,
    Smooth,  // cubic, with tangents from the neighbouring keys and flat at the first and last key
    Constant // holds each key until the next
};

enum class AnimatedProperty {
    LocalPosition,
    LocalEulerAngles, // degrees; keys are interpolated as angles, so 0 to 360 is one whole turn
    LocalScale,
    Float // a registered float binding (AnimatedProperties), e.g. "Widget.alpha"
};

/// A key of a track; float tracks use `value.x`.
struct Keyframe {
    float time = 0.0f;
    Vector3 value{0.0f};
};

/// One animated property of one object at or below the animated one.
struct AnimationTrack {
    /// Path from the animated object ("Body/Door_L"); empty for the object itself.
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    /// The float binding's name, for `AnimatedProperty::Float`.
    std::string binding;
    Interpolation interpolation = Interpolation::Linear;
    /// Sorted by time.
    std::vector<Keyframe> keys;

    Vector3 Evaluate(float time) const;
};

/// A call by name at a moment of a clip: the function is looked up in the invoke tables of the components on the
/// animated object (as `Invoke` does), so a door clip can call "DoorsOpened" on the wagon's own script.
struct AnimationEvent {
    float time = 0.0f;
    std::string function;
};

/// Keyframe tracks and events under a name. Clips are built once (by content builders) and shared by every
/// object that plays them, so players hold them as `std::shared_ptr<const AnimationClip>`.
///
///     auto open = std::make_shared<AnimationClip>("open_panel");
///     open->Position("", {{0.0f, {0, -300, 0}}, {0.4f, {0, 0, 0}}}, Interpolation::Smooth)
///         .Float("", "Widget.alpha", {{0.0f, 0.0f}, {0.4f, 1.0f}})
///         .Event(0.4f, "Opened");
class AnimationClip {
public:
    explicit AnimationClip(std::string clip_name, WrapMode wrap = WrapMode::Once)
        : name(std::move(clip_name)), wrap_mode(wrap) {}

    std::string name;
    WrapMode wrap_mode;

    AnimationClip& Position(std::string path, std::vector<Keyframe> keys,
                            Interpolation interpolation = Interpolation::Linear);
    AnimationClip& EulerAngles(std::string path, std::vector<Keyframe> keys,
                               Interpolation interpolation = Interpolation::Linear);
    AnimationClip& Scale(std::string path, std::vector<Keyframe> keys,
                         Interpolation interpolation = Interpolation::Linear);
    AnimationClip& Float(std::string path, std::string binding, const std::vector<std::pair<float, float>>& keys,
                         Interpolation interpolation = Interpolation::Linear);
    AnimationClip& Event(float time, std::string function);
    AnimationClip& AddTrack(AnimationTrack track);

    /// Seconds; the last key or event unless set.
    float length() const { return length_; }
    void SetLength(float seconds);

    const std::vector<AnimationTrack>& tracks() const { return tracks_; }
    const std::vector<AnimationEvent>& events() const { return events_; }

    /// The time within the clip for a playback time under `wrap` (Once and ClampForever clamp to the end).
    float LocalTime(float playback_time, WrapMode wrap) const;

private:
    void Extend(float time);

    std::vector<AnimationTrack> tracks_;
    std::vector<AnimationEvent> events_;
    float length_ = 0.0f;
    bool length_set_ = false;
};

} // namespace rh
