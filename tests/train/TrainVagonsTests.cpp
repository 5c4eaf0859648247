/*
 * Couples the locomotive to a wagon set by driving it there under physics, then checks what
 * pushing, pulling, detaching and removal do to the train, the session and the stored ownership.
 * Apart from the test with nothing coupled, each goes through DriveOntoTheWagons, which also makes
 * the unload marker that Detach and RemoveTrainVagons are expected to clear. Destroyed objects are
 * looked at only after a further scene step, once their Refs have emptied.
 */
#include "TrainTestKit.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Widget.h"
#include "session/Job.h"
#include "store/Level.h"

#include <gtest/gtest.h>

namespace rh {
namespace {

using test::WagonSet;

/// The locomotive at 100 along the line with a wagon set standing ahead of it at `wagon_at`, its coupler zone
/// facing the locomotive. The first-run tutorial is over unless a test says otherwise.
struct CouplingRig : test::TrainRig {
    explicit CouplingRig(float wagon_at = 180.0f) {
        Level::SetFirstTimeTutorial(1);
        set = test::MakeWagonSet(*this, wagon_at);
        // MakeWagonSet puts the zone 9 ahead of the wagon; here it moves 9 behind, to face the
        // approaching train. For a wagon at 180 that is about 171, with the locomotive's front
        // starting near 107.
        set.coupler_zone->transform().SetLocalPosition({0.0f, 2.0f, -9.0f});
        GameObject& parked = scene.Create("parked");
        parked.SetActive(false);
        session->current_job = &parked.AddComponent<Job>();
        scene.Step();
    }

    // The session places the unload marker once the set is coupled.
    void DriveOntoTheWagons() {
        Throttle(0.6f);
        // 60 seconds is about 3000 steps of 0.02. ASSERT macros need a function returning void,
        // hence the helper's signature.
        ASSERT_TRUE(RunUntil([&] { return train->vagons_attached; }, 60.0f));
        session->current_point_unload = &scene.Create("point_unload");
    }

    WagonSet set;
};

TEST(TrainCoupling, DrivingIntoTheCouplerZoneCouplesAndStopsDead) {
    CouplingRig rig;
    // Starting with the latch cleared shows that coupling does not wait for it, and that the true
    // value below comes from coupling.
    rig.train->doOnce = false;
    rig.DriveOntoTheWagons();
    EXPECT_EQ(rig.train->vagon, rig.set.wagon);
    ASSERT_TRUE(rig.train->vagon_joint);
    EXPECT_TRUE(rig.train->doOnce) << "coupling sets the latch";
    // Power goes off before the step; otherwise traction could move the train again and hide the
    // dead stop.
    rig.Throttle(0.0f);
    rig.scene.Step();
    EXPECT_TRUE(rig.train->vagon_joint->IsEngaged());
    EXPECT_EQ(rig.train->speed, 0.0f) << "stopped dead where it coupled";
    EXPECT_TRUE(rig.vehicle->IsCoupledWith(*rig.set.vehicle));
}

// Pushed into the curve and pulled back out, the wagon keeps its distance along the rails.
TEST(TrainCoupling, CoupledSetFollowsThroughTheCurveBothWays) {
    // The curve starts at 600, so a wagon at 560 enters it soon after coupling.
    CouplingRig rig(560.0f);
    rig.DriveOntoTheWagons();
    rig.scene.Step();
    const float coupled_at = rig.vehicle->TrackDistanceTo(*rig.set.vehicle);
    ASSERT_GT(coupled_at, 10.0f);
    float worst = 0.0f;
    // Called from both predicates, so the largest drift is gathered during the runs and not just
    // at their ends.
    auto watch = [&] {
        worst = std::max(worst, std::abs(rig.vehicle->TrackDistanceTo(*rig.set.vehicle) - coupled_at));
        return false;
    };
    rig.Throttle(0.8f);
    // On the curve x is 120 * (1 - cos a), so x above 40 means the wagon has turned through about
    // 48 of the 90 degrees.
    ASSERT_TRUE(rig.RunUntil(
        [&] {
            watch();
            return rig.set.wagon->transform().Position().x > 40.0f;
        },
        120.0f))
        << "the wagon was pushed round the curve";
    rig.Throttle(0.0f);
    rig.train->StopTrain(true);
    rig.train->StopTrain(false);
    rig.train->direction = -1.0f;
    rig.Throttle(1.0f);
    ASSERT_TRUE(rig.RunUntil(
        [&] {
            watch();
            return rig.set.wagon->transform().Position().x < 1.0f;
        },
        240.0f))
        << "the wagon was pulled back out of the curve";
    EXPECT_LT(worst, 0.05f);
}

TEST(TrainCoupling, CouplerZoneDoesNothingWhenWagonsAreAlreadyCoupled) {
    CouplingRig rig;
    rig.DriveOntoTheWagons();
    const Ref<RailCoupler> first_joint = rig.train->vagon_joint;
    WagonSet other = test::MakeWagonSet(rig, 400.0f, 17);
    // With the latch cleared, a wrongly accepted second set would show up as doOnce turning true.
    rig.train->doOnce = false;
    rig.train->OnTriggerEnter(*other.coupler_zone->GetComponent<Collider>());
    EXPECT_EQ(rig.train->vagon, rig.set.wagon);
    EXPECT_EQ(rig.train->vagon_joint, first_joint);
    EXPECT_EQ(rig.train->gameObject().GetComponents<RailCoupler>().size(), 1u);
    EXPECT_FALSE(rig.train->doOnce);
}

TEST(TrainCoupling, FirstRunCouplingHoldsTheGameOnTheTutorial) {
    CouplingRig rig;
    // Has to follow the rig's constructor, which marks the tutorial as finished.
    Level::SetFirstTimeTutorial(0);
    GameObject& cover = rig.scene.Create("load_transition");
    rig.session->load_transition = &cover.AddComponent<Widget>();
    rig.DriveOntoTheWagons();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FALSE(cover.activeSelf());
    Time::SetTimeScale(1.0f);
}

// Uncoupling destroys the coupler, so the set stays where it stands while the locomotive drives away.
TEST(TrainCoupling, DetachLeavesTheSetStandingAndDropsTheUnloadMarker) {
    CouplingRig rig;
    rig.DriveOntoTheWagons();
    rig.train->Detach();
    EXPECT_FALSE(rig.train->vagons_attached);
    rig.scene.Step();
    EXPECT_FALSE(rig.session->current_point_unload) << "the unload marker goes with the coupling";
    EXPECT_TRUE(rig.train->gameObject().GetComponents<RailCoupler>().empty());
    const Vector3 wagon_at = rig.set.wagon->transform().Position();
    rig.train->direction = -1.0f;
    rig.Throttle(1.0f);
    rig.scene.Step(500);
    EXPECT_FALSE(rig.vehicle->IsCoupledWith(*rig.set.vehicle));
    EXPECT_LT(glm::length(rig.set.wagon->transform().Position() - wagon_at), 1e-3f);
    // The two start about 17 apart, so 30 can only be passed if the locomotive really drives off.
    EXPECT_GT(glm::length(rig.train->transform().Position() - wagon_at), 30.0f);
    EXPECT_FLOAT_EQ(rig.train->Max_Torque, 1100.0f) << "reversing alone has full traction again";
}

// The counterpart of the detach test: without a coupling, Detach must leave a marker it did not
// earn.
TEST(TrainCoupling, DetachWithNothingCoupledKeepsTheUnloadMarker) {
    CouplingRig rig;
    rig.session->current_point_unload = &rig.scene.Create("point_unload");
    rig.train->Detach();
    rig.scene.Step();
    EXPECT_TRUE(rig.session->current_point_unload);
}

TEST(TrainCoupling, RemovingADeliveredSetDestroysItAndForgetsItInTheStore) {
    CouplingRig rig;
    // 16 is the default vagon_id given by MakeWagonSet, so this is the ownership entry that
    // removal must reset.
    Level::SetOwnedVehicle(16, 1);
    rig.DriveOntoTheWagons();
    rig.train->RemoveTrainVagons();
    rig.scene.Step();
    EXPECT_EQ(Level::GetOwnedVehicle(16), 0);
    EXPECT_FALSE(rig.set.set) << "the whole set is gone";
    EXPECT_FALSE(rig.train->vagon);
    EXPECT_FALSE(rig.train->vagons_attached);
    EXPECT_FALSE(rig.session->current_point_unload);
}

TEST(TrainCoupling, RemovingASetWhoseWagonIsGoneDoesNothing) {
    CouplingRig rig;
    Level::SetOwnedVehicle(16, 1);
    rig.DriveOntoTheWagons();
    // Only the wagon goes; the set's root stays. After the step the train's reference is empty,
    // and removal must give up before touching ownership, marker or job.
    Destroy(&rig.set.wagon->gameObject());
    rig.scene.Step();
    const Ref<Job> job = rig.session->current_job;
    rig.train->RemoveTrainVagons();
    rig.scene.Step();
    EXPECT_EQ(Level::GetOwnedVehicle(16), 1);
    EXPECT_TRUE(rig.session->current_point_unload);
    EXPECT_EQ(rig.session->current_job, job) << "the job is not cancelled";
}

} // namespace
} // namespace rh
