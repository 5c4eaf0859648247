#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/spline/SplineFollower.h"

namespace rh {

/// A zebra crossing with one pedestrian walking back and forth over it. Each frame it tags its volumes from where
/// the pedestrian is: the stop volume the pedestrian stands in "traffic_stop_trecere", the pedestrian volume
/// "trecere_pietoni" while the pedestrian is on the crossing. A hit pedestrian falls as a rag doll and stays down.
/// Uses Start and LateUpdate.
class TrecerePietoni : public Component {
public:
    Ref<Animator> anim;
    /// The pedestrian; the rigid bodies below it form the rag doll.
    Ref<GameObject> human;
    Ref<SplineFollower> path_script;
    /// The crossing area.
    Ref<Collider> trigger_masini;
    Ref<Collider> trigger_om;
    Ref<Collider> traffic_stop_0;
    Ref<Collider> traffic_stop_1;
    Ref<Collider> main_human_collider;

    /// Knocks the pedestrian down.
    void Hit();
    /// Every body below `human` dynamic and its collider on (on), or kinematic following the figure (off).
    void SetRagdoll(bool on);

    void Start() override;
    void LateUpdate() override;
};

} // namespace rh
