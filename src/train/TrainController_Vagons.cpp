/*
 * Couples the locomotive to a wagon set and parts them again. AttachVagon joins the two rail
 * vehicles with a RailCoupler held in vagon_joint, and DetachVagons disables and destroys it; both
 * test vagons_attached first, so a repeated call does nothing. The vagon reference must be set
 * before AttachVagon runs. RemoveTrainVagons goes further: it clears ownership of the set,
 * destroys it, cancels the job and brings the load job point back.
 */
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/rail/RailVehicle.h"
#include "store/Level.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"

namespace rh {

namespace {

// The object's own RailVehicle wins; the parents are searched only without one. The result can be
// null, so callers must check it.
RailVehicle* RailVehicleOf(GameObject& object) {
    if (RailVehicle* own = object.GetComponent<RailVehicle>()) {
        return own;
    }
    return object.GetComponentInParent<RailVehicle>();
}

} // namespace

void TrainController::AttachVagon() {
    if (vagons_attached) {
        return;
    }
    if (!vagon) {
        Log::Warning("AttachVagon: no wagon to couple");
        return;
    }
    RailVehicle* locomotive = RailVehicleOf(gameObject());
    RailVehicle* wagon = RailVehicleOf(vagon->gameObject());
    if (locomotive == nullptr || wagon == nullptr) {
        Log::Warning("AttachVagon: {} or {} is not a rail vehicle", gameObject().Name(), vagon->gameObject().Name());
        return;
    }
    // A kinematic body does not respond to forces, so the wagon has to be dynamic before the
    // coupler can pull it.
    if (RigidBody* wagon_body = vagon->gameObject().GetComponent<RigidBody>()) {
        wagon_body->isKinematic = false;
    }
    // Coupled at the distance they stand at, so the set does not jump towards the coupling point.
    vagon_joint = &gameObject().AddComponent<RailCoupler>(locomotive, wagon);
    // Set before the tutorial checks below, whose early returns must not leave a coupled set
    // marked as uncoupled.
    vagons_attached = true;

    if (Level::GetFirstTimeTutorial() != 0) {
        return;
    }
    // First run: hold the game on the coupling tutorial until the player closes it.
    TrainSession* session = main.Get();
    if (session == nullptr) {
        Log::Warning("AttachVagon: no session for the coupling tutorial");
        return;
    }
    session->ShowCouplingTutorial();
    Time::SetTimeScale(0.0f);
}

void TrainController::DetachVagons() {
    if (!vagons_attached) {
        return;
    }
    // The joint may already be gone; the flag and the unload point are cleared all the same.
    if (RailCoupler* joint = vagon_joint.Get()) {
        // Disabled first so the set runs free at once, not only when the destroy lands at the end of the frame.
        joint->SetEnabled(false);
        Destroy(joint);
    }
    vagon_joint.Reset();
    vagons_attached = false;
    if (TrainSession* session = main.Get()) {
        session->RemoveUnloadPoint();
    }
}

void TrainController::Detach() {
    DetachVagons();
    vagons_attached = false;
}

void TrainController::RemoveTrainVagons() {
    // The destroy is deferred, so a second call in the same frame still finds the wagon; this
    // stops it from cancelling the job twice.
    if (!vagon || vagon->gameObject().IsDestroyPending()) {
        return;
    }
    Transform* set_root = vagon->transform().Parent();
    const Vagoane* wagon_set = vagon->gameObject().GetComponentInParent<Vagoane>();
    if (wagon_set != nullptr) {
        Level::SetOwnedVehicle(wagon_set->vagon_id, 0);
    } else {
        Log::Warning("RemoveTrainVagons: wagon {} belongs to no wagon set", vagon->gameObject().Name());
    }
    DetachVagons();
    if (set_root != nullptr) {
        Destroy(&set_root->gameObject());
    }
    TrainSession* session = main.Get();
    if (session != nullptr) {
        session->RemoveUnloadPoint();
    }
    vagons_attached = false;
    if (session == nullptr) {
        Log::Warning("RemoveTrainVagons: no session");
        return;
    }
    session->CancelJob();
    session->ActivateLoadJobPoint(true);
}

} // namespace rh
