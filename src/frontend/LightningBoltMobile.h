#pragma once

#include "platform/core/Component.h"
#include "platform/render/Material.h"

#include <memory>

namespace rh {

/// One lightning bolt with a fixed flicker: its renderer shows the material it was made with for 0.12 s, then
/// `lightningBolt2`, `lightningBolt3`, `lightningBolt2` and `lightningBolt1` for 0.12 s each, and the bolt is
/// destroyed after 0.6 s of game time. Hooks: Update.
class LightningBoltMobile : public Component {
public:
    static constexpr float kStep = 0.12f;

    std::shared_ptr<Material> lightningBolt1;
    std::shared_ptr<Material> lightningBolt2;
    std::shared_ptr<Material> lightningBolt3;
    float timer = 0.0f;

    void Update() override;
};

} // namespace rh
