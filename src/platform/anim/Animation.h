#pragma once

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

/// The playback of one clip inside an `Animation`. Game code may set `speed`, `time` and `wrap_mode`.
struct AnimationState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    WrapMode wrap_mode = WrapMode::Once;
    double time = 0.0; // seconds played; not wrapped
    float speed = 1.0f;
    float weight = 0.0f;
    bool enabled = false;

    float length() const { return clip ? clip->length() : 0.0f; }
    float normalizedTime() const { return length() > 0.0f ? static_cast<float>(time / length()) : 0.0f; }

private:
    friend class Animation;
    float fade_target_ = 0.0f;
    float fade_rate_ = 0.0f; // weight per second; 0 when not fading
    bool stop_when_faded_ = false;
    bool fresh_ = true;
};

/// Clips played by name on an object (doors, barriers, gates, walking figures, a wiggling button). `Play` plays
/// one clip and stops the others; `CrossFade` blends into one while the others fade out and stop. A clip that
/// does not loop stops at its end and leaves its last pose in place. Runs in `Update` on game time unless
/// `update_mode` says otherwise.
class Animation : public Component {
public:
    /// Played by `Play()` and, with `play_automatically`, when the component starts.
    std::shared_ptr<const AnimationClip> clip;
    bool play_automatically = true;
    AnimationUpdateMode update_mode = AnimationUpdateMode::Normal;

    /// Adds `added` under `name` (the clip's own name when empty), with the clip's wrap mode; replaces a clip of
    /// the same name.
    void AddClip(std::shared_ptr<const AnimationClip> added, std::string name = {});
    void RemoveClip(std::string_view name);
    std::size_t GetClipCount() const { return states_.size(); }
    /// Null when no clip has this name.
    AnimationState* GetState(std::string_view name);
    const AnimationState* GetState(std::string_view name) const;

    /// False (and logged) when there is no such clip. A clip already playing goes on from where it is.
    bool Play();
    bool Play(std::string_view name);
    void CrossFade(std::string_view name, float fade_length = 0.3f);
    void Stop();
    void Stop(std::string_view name);
    void Rewind();
    void Rewind(std::string_view name);

    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    AnimationState* FindOrWarn(std::string_view name);
    static void Halt(AnimationState& state);

    std::vector<std::unique_ptr<AnimationState>> states_; // pointers stay valid as clips are added
    std::set<std::string> reported_;
};

} // namespace rh
