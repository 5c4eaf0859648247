/*
 * Turns a time in seconds into keyed values, and gathers tracks and events into a clip. The
 * property builders funnel through `AddTrack`, which sorts the keys that `Evaluate` later searches
 * by bisection. Tracks and events both push the clip's length out through `Extend`, until a length
 * is set by hand. A player's running time goes through `LocalTime` first, which folds or clamps it
 * into the clip.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace rh {

namespace {

// Slope at key `i` for smooth tracks: the chord through its neighbours, flat at the ends so a clip eases in and out.
Vector3 SmoothTangent(const std::vector<Keyframe>& keys, std::size_t i) {
    if (i == 0 || i + 1 >= keys.size()) {
        return Vector3(0.0f);
    }
    // The slope is in units per second: neighbours at 0 s and 2 s with values 0 and 4 give 2.
    // Neighbours sharing one time give a flat tangent rather than a division by zero.
    const float span = keys[i + 1].time - keys[i - 1].time;
    return span > 0.0f ? (keys[i + 1].value - keys[i - 1].value) / span : Vector3(0.0f);
}

} // namespace

Vector3 AnimationTrack::Evaluate(float time) const {
    if (keys.empty()) {
        return Vector3(0.0f);
    }
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    // The early returns leave a time strictly inside the track, so `after` is neither the first
    // key nor the end and `i1 - 1` is valid. Keys sharing a time are all passed over: keys at 0,
    // 1, 1 and 2 sampled at 1 use the third and fourth, so the value jumps there.
    const auto after =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
    const std::size_t i1 = static_cast<std::size_t>(after - keys.begin());
    const std::size_t i0 = i1 - 1;
    const Keyframe& k0 = keys[i0];
    const Keyframe& k1 = keys[i1];
    const float span = k1.time - k0.time;
    if (span <= 0.0f) {
        return k1.value;
    }
    const float s = (time - k0.time) / span;
    switch (interpolation) {
    case Interpolation::Constant:
        return k0.value;
    case Interpolation::Linear:
        return k0.value + (k1.value - k0.value) * s;
    case Interpolation::Smooth: {
        const float s2 = s * s;
        const float s3 = s2 * s;
        const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
        const float h10 = s3 - 2.0f * s2 + s;
        const float h01 = -2.0f * s3 + 3.0f * s2;
        const float h11 = s3 - s2;
        // Tangents are per second while `s` runs from 0 to 1, hence the factor `span`. Between two
        // lone keys, 0 and 10, both tangents are flat, and s = 0.25 gives h01 = 0.15625, so 1.5625
        // where linear gives 2.5.
        return h00 * k0.value + h10 * span * SmoothTangent(keys, i0) + h01 * k1.value +
               h11 * span * SmoothTangent(keys, i1);
    }
    }
    return k0.value;
}

AnimationClip& AnimationClip::AddTrack(AnimationTrack track) {
    // Stable, so keys at the same time keep the order they were given in, which decides the side
    // of the jump each one is on.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    if (!track.keys.empty()) {
        Extend(track.keys.back().time);
    }
    tracks_.push_back(std::move(track));
    return *this;
}

AnimationClip& AnimationClip::Position(std::string path, std::vector<Keyframe> keys, Interpolation interpolation) {
    return AddTrack({std::move(path), AnimatedProperty::LocalPosition, {}, interpolation, std::move(keys)});
}

AnimationClip& AnimationClip::EulerAngles(std::string path, std::vector<Keyframe> keys, Interpolation interpolation) {
    return AddTrack({std::move(path), AnimatedProperty::LocalEulerAngles, {}, interpolation, std::move(keys)});
}

AnimationClip& AnimationClip::Scale(std::string path, std::vector<Keyframe> keys, Interpolation interpolation) {
    return AddTrack({std::move(path), AnimatedProperty::LocalScale, {}, interpolation, std::move(keys)});
}

AnimationClip& AnimationClip::Float(std::string path, std::string binding,
                                    const std::vector<std::pair<float, float>>& keys, Interpolation interpolation) {
    std::vector<Keyframe> frames;
    frames.reserve(keys.size());
    for (const auto& [time, value] : keys) {
        frames.push_back({time, Vector3(value, 0.0f, 0.0f)});
    }
    return AddTrack({std::move(path), AnimatedProperty::Float, std::move(binding), interpolation, std::move(frames)});
}

AnimationClip& AnimationClip::Event(float time, std::string function) {
    const AnimationEvent event{std::max(0.0f, time), std::move(function)};
    // Goes after events already at the same time, so simultaneous events stay in the order they
    // were added.
    const auto place = std::upper_bound(events_.begin(), events_.end(), event.time,
                                        [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(place, event);
    Extend(event.time);
    return *this;
}

void AnimationClip::SetLength(float seconds) {
    // From here on `Extend` does nothing, so the length may be shorter than the last key and later
    // tracks no longer move it.
    length_ = std::max(0.0f, seconds);
    length_set_ = true;
}

void AnimationClip::Extend(float time) {
    if (!length_set_) {
        length_ = std::max(length_, time);
    }
}

float AnimationClip::LocalTime(float playback_time, WrapMode wrap) const {
    if (length_ <= 0.0f) {
        return 0.0f;
    }
    switch (wrap) {
    case WrapMode::Loop: {
        const float t = std::fmod(playback_time, length_);
        // `fmod` keeps the sign of the playback time: with length 2, a time of -0.5 becomes 1.5,
        // and exactly 2 wraps to 0.
        return t < 0.0f ? t + length_ : t;
    }
    case WrapMode::PingPong: {
        float t = std::fmod(playback_time, 2.0f * length_);
        if (t < 0.0f) {
            t += 2.0f * length_;
        }
        // The second half of the double-length cycle runs backwards: with length 2, a time of 3
        // gives 4 - 3 = 1.
        return t > length_ ? 2.0f * length_ - t : t;
    }
    case WrapMode::Once:
    case WrapMode::ClampForever:
        break;
    }
    return std::clamp(playback_time, 0.0f, length_);
}

} // namespace rh
