/*
 * Blends clip samples into the pose of an object and calls the clip events that playback has
 * passed. `Add` turns each track into a weighted sum in a channel, one per distinct target,
 * property and binding, and `Apply` then writes each channel once, mixed with the value present at
 * that moment. All `Add` calls must come before `Apply`, which does not clear the channels.
 * `FireAnimationEvents` is independent of these sums: it works from a span of playback time and
 * calls methods by name on the owner's components.
 */
#include "platform/anim/PoseBlend.h"

#include "platform/core/GameObject.h"
#include "platform/core/Guard.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace rh {

// Tracks of different clips meet in one channel when all three match; `binding` is null for
// anything but a float track. The returned pointer lasts only until the next call, since adding a
// channel may move the vector.
PoseBlend::Channel* PoseBlend::FindChannel(Transform* target, AnimatedProperty property,
                                           const AnimatedProperties::Binding* binding) {
    for (Channel& channel : channels_) {
        if (channel.target == target && channel.property == property && channel.binding == binding) {
            return &channel;
        }
    }
    channels_.push_back({target, property, binding});
    return &channels_.back();
}

void PoseBlend::ReportOnce(const std::string& key, const std::string& message) {
    if (reported_.insert(key).second) {
        Log::Warning("{} on \"{}\": {}", owner_.TypeName(), owner_.gameObject().Name(), message);
    }
}

void PoseBlend::Add(const AnimationClip& clip, float local_time, float weight) {
    // Besides saving work, this keeps a channel weight of 0 meaning "no sample yet", which the
    // rotation branch below relies on.
    if (weight <= 0.0f) {
        return;
    }
    for (const AnimationTrack& track : clip.tracks()) {
        Transform* target = owner_.transform().Find(track.path);
        if (target == nullptr) {
            ReportOnce("path:" + track.path,
                       fmt::format("clip \"{}\" animates \"{}\", which is not below it", clip.name, track.path));
            continue;
        }
        const AnimatedProperties::Binding* binding = nullptr;
        if (track.property == AnimatedProperty::Float) {
            binding = AnimatedProperties::Find(track.binding);
            if (binding == nullptr) {
                ReportOnce(
                    "binding:" + track.binding,
                    fmt::format("clip \"{}\" animates \"{}\", which is no known property", clip.name, track.binding));
                continue;
            }
        }
        Channel& channel = *FindChannel(target, track.property, binding);
        const Vector3 sample = track.Evaluate(local_time);
        if (track.property == AnimatedProperty::LocalEulerAngles) {
            Quaternion rotation = Transform::EulerToQuaternion(sample);
            // The first rotation sets the hemisphere that later ones, and the present rotation in
            // `Apply`, are flipped to match.
            if (channel.weight == 0.0f) {
                channel.rotation_reference = rotation;
            } else if (glm::dot(rotation, channel.rotation_reference) < 0.0f) {
                rotation = -rotation; // same rotation, same hemisphere, so the weighted sum does not cancel out
            }
            channel.rotation_sum += rotation * weight;
        } else {
            channel.sum += sample * weight;
        }
        channel.weight += weight;
    }
}

void PoseBlend::Apply() {
    for (const Channel& channel : channels_) {
        // With a weight of 0.3, a present value of 10 and a sample of 20, the sum is 6 and the
        // result 10 * 0.7 + 6 = 13. With weights 1 and 0.5, `rest` is 0 and the sum is divided by
        // 1.5.
        const float scale = channel.weight > 1.0f ? 1.0f / channel.weight : 1.0f;
        const float rest = std::max(0.0f, 1.0f - channel.weight);
        Transform& target = *channel.target;
        switch (channel.property) {
        case AnimatedProperty::LocalPosition:
            target.SetLocalPosition(target.LocalPosition() * rest + channel.sum * scale);
            break;
        case AnimatedProperty::LocalScale:
            target.SetLocalScale(target.LocalScale() * rest + channel.sum * scale);
            break;
        case AnimatedProperty::LocalEulerAngles: {
            Quaternion present = target.LocalRotation();
            if (glm::dot(present, channel.rotation_reference) < 0.0f) {
                present = -present;
            }
            const Quaternion mixed = present * rest + channel.rotation_sum * scale;
            // Rotations can still nearly cancel; normalising a sum close to zero would give
            // garbage, so the target then keeps its rotation.
            if (glm::dot(mixed, mixed) > 1e-12f) {
                target.SetLocalRotation(glm::normalize(mixed));
            }
            break;
        }
        case AnimatedProperty::Float: {
            GameObject& object = target.gameObject();
            float present = 0.0f;
            // `get` also supplies the present value for the mix, so on failure nothing is written
            // and the other channels carry on.
            if (!channel.binding->get(object, present)) {
                ReportOnce("component:" + object.Name(),
                           fmt::format("\"{}\" has no component for an animated property", object.Name()));
                break;
            }
            channel.binding->set(object, present * rest + channel.sum.x * scale);
            break;
        }
        }
    }
}

namespace {

void CallEvent(Component& owner, const std::string& function, std::set<std::string>& reported) {
    // Receivers may add components; only those present when the event fires are called.
    std::vector<Component*> receivers;
    for (const auto& component : owner.gameObject().Components()) {
        receivers.push_back(component.get());
    }
    int called = 0;
    for (Component* receiver : receivers) {
        const InvokeTable* table = receiver->GetInvokeTable();
        const InvokeTable::Method* method = table != nullptr ? table->Find(function) : nullptr;
        // Checked just before each call, because a receiver called earlier in this loop may have
        // marked this one for destruction.
        if (method == nullptr || receiver->IsDestroyPending()) {
            continue;
        }
        ++called;
        GuardedCall(receiver, function, [method, receiver] { (*method)(*receiver); });
    }
    if (called == 0 && reported.insert("event:" + function).second) {
        Log::Warning("{} on \"{}\": no component has \"{}\" for an animation event", owner.TypeName(),
                     owner.gameObject().Name(), function);
    }
}

} // namespace

// Gathers every due moment first, then sorts and calls. The list points at the function names
// inside `clip`, so the clip must outlive the calls.
void FireAnimationEvents(Component& owner, const AnimationClip& clip, WrapMode wrap, double from, double to,
                         bool include_from, std::set<std::string>& reported) {
    // A step of zero length matters only with `include_from`, where events exactly at `from` are
    // still due.
    if (clip.events().empty() || to < from || (to == from && !include_from)) {
        return;
    }
    const double length = clip.length();
    // A clip of zero length counts as not repeating, which keeps the division by `period` below
    // from dividing by zero.
    const bool repeats = length > 0.0 && (wrap == WrapMode::Loop || wrap == WrapMode::PingPong);
    const double period = wrap == WrapMode::PingPong ? 2.0 * length : length;
    // The start is normally excluded and the end included, so an event on the boundary of two
    // consecutive steps fires once.
    const auto passed = [&](double moment) { return (include_from ? moment >= from : moment > from) && moment <= to; };

    // Events fire in time order, also across the end of a lap.
    struct Due {
        double moment;
        const std::string* function;
    };
    std::vector<Due> due;
    for (const AnimationEvent& event : clip.events()) {
        if (event.time > length) {
            continue; // past a length that was set shorter than the events
        }
        if (!repeats) {
            if (passed(event.time)) {
                due.push_back({event.time, &event.function});
            }
            continue;
        }
        // In a 2 s ping-pong clip an event at 0.5 is due at 0.5 and 3.5 of each 4 s period.
        std::vector<double> moments{event.time};
        // Running back, a ping-pong clip meets the event again (the turning point only once).
        if (wrap == WrapMode::PingPong && event.time > 0.0f && event.time < length) {
            moments.push_back(2.0 * length - event.time);
        }
        for (const double moment : moments) {
            // Starts a lap early and lets `passed` filter. For moment 0.5, period 2 and a step
            // from 2.4 to 4.6, lap 0 is rejected, laps 1 and 2 give 2.5 and 4.5, and lap 3 ends
            // the loop.
            for (double lap = std::ceil((from - moment) / period) - 1.0; moment + lap * period <= to; lap += 1.0) {
                // Without the lap check, an event at the end of a 2 s loop would also fire at time
                // 0, as lap -1.
                if (lap >= 0.0 && passed(moment + lap * period)) {
                    due.push_back({moment + lap * period, &event.function});
                }
            }
        }
    }
    // The list was built event by event, not by time; a stable sort keeps events of the same
    // moment in the clip's order.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.moment < b.moment; });
    for (const Due& event : due) {
        CallEvent(owner, *event.function, reported);
    }
}

} // namespace rh
