#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

#include <string>
#include <vector>

namespace rh::test {

/// Appends "<object>.<hook>" to a shared journal for every hook the engine calls (FixedUpdate only when asked,
/// since how many fixed steps fall in a frame is another test's subject).
class HookRecorder : public Component {
public:
    explicit HookRecorder(std::vector<std::string>& journal, bool record_fixed = false)
        : journal_(journal), record_fixed_(record_fixed) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override {
        if (record_fixed_) {
            Note("FixedUpdate");
        }
    }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) { journal_.push_back(gameObject().Name() + "." + hook); }
    std::vector<std::string>& journal_;
    bool record_fixed_;
};

/// The entries of `journal` for one hook, in order.
inline std::vector<std::string> Only(const std::vector<std::string>& journal, const std::string& hook) {
    std::vector<std::string> found;
    for (const std::string& entry : journal) {
        if (entry.ends_with("." + hook)) {
            found.push_back(entry);
        }
    }
    return found;
}

} // namespace rh::test
