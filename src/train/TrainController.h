#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/InterfaceRef.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"
#include "platform/core/Transform.h"
#include "platform/rail/RailCoupler.h"
#include "platform/render/ParticleSystem.h"
#include "train/Drive_Wheel.h"
#include "train/Point.h"
#include "train/TrainSession.h"
#include "train/Vagon.h"
#include "train/VehicleLight.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rh {

class CameraControl;
class Collider;
class RigidBody;
class Station;

/// The player's locomotive, on the root of every locomotive template. Turns the dashboard's `power` command into
/// torque on its driven wheels or drag that brakes them, measures the speed, drives the engine sound, wheel
/// effects, steam and headlights, acts on the track-side zones it enters and leaves, and couples wagon sets.
/// Uses Awake, Start, Update, LateUpdate and the trigger hooks.
class TrainController : public Component {
public:
    /// Miles per hour per unit per second of the chassis.
    static constexpr float kSpeedPerUnit = 2.25f;
    /// Full traction while reversing with wagons coupled.
    static constexpr float kReverseTorqueWithWagons = 300.0f;

    /// The gameplay session the locomotive drives in.
    InterfaceRef<TrainSession> main;
    Ref<CameraControl> cam;
    /// The job-load point last entered.
    Ref<Point> current_point;
    /// Carries the renderer whose materials get the shader replacement.
    Ref<GameObject> mainBody;
    float Max_Torque = 1100.0f;
    float Accelerate_Rate = 400.0f;
    float Brake_Drag = 10.0f;
    float Idle_Drag = 0.1f;
    /// +1 forward, -1 reverse.
    float direction = 1.0f;
    /// One latch for all latched zones: set, a latched zone may fire.
    bool doOnce = true;
    bool vagons_attached = false;
    std::int32_t train_id = 0;
    float initial_torque = 0.0f;
    /// Above 0 traction, below 0 braking, 0 idle; exactly -1 is the brake with wagons coupled.
    float power = 0.0f;
    float torque = 0.0f;
    float angular_drag = 0.0f;
    bool brake_or_idle = false;
    /// Smoothed engine-sound pitch.
    float p = 0.1f;
    Ref<AudioSource> sound_brakes;
    Ref<AudioSource> sound_horn;
    Ref<AudioSource> engineSound;
    /// The running fade-out of the bridge sound.
    SequenceId sound_fade;
    /// Miles per hour.
    float speed = 0.0f;
    /// The halt trigger last entered.
    Ref<GameObject> station;
    Ref<Station> current_train_station;
    /// A halt was entered this frame; consumed by the late per-frame step.
    bool entered_station_collider = false;
    /// The projected headlight pool on the track (carries a projector).
    Ref<GameObject> projection_light;
    std::vector<Ref<VehicleLight>> low_beam;
    std::vector<Ref<VehicleLight>> high_beam;
    /// 0 off, 1 low beam, 2 high beam.
    std::int32_t headlight_phase = 0;
    std::vector<Ref<Drive_Wheel>> wheels;
    std::vector<Ref<ParticleSystem>> wheel_dust;
    std::vector<Ref<ParticleSystem>> wheel_snow;
    bool start_dust_smoke = false;
    bool start_snow_smoke = false;
    bool smoking = false;
    bool steamSmoking = false;
    /// Template path of the steam smoke emitter; empty for none.
    std::string smokeTemplate;
    /// The chimney.
    Ref<Transform> smokeTransform;
    Ref<ParticleSystem> steamSmoke;
    /// Visual wheels that copy the first drive wheel's rotation.
    std::vector<Ref<Transform>> fake_wheels;
    /// The wagon coupled or being coupled.
    Ref<Vagon> vagon;
    /// The coupler between the locomotive and the wagon.
    Ref<RailCoupler> vagon_joint;
    /// Its local position is the coupling point.
    Ref<GameObject> vagon_attach;
    bool doneHornTutorialOnce = false;
    bool gotHornBonus = false;

    /// With `hold` the train is pinned where it stands; without, it is back in its driving state. Holding and
    /// releasing in one frame stops it dead.
    void StopTrain(bool hold);
    void Headlights(std::int32_t phase);
    void Horn(bool on);
    /// The session's first horn sound is playing.
    bool isHornPressed() const;
    void ReplaceTrainShader();
    void Doors();
    void AttachVagon();
    void Detach();
    void DetachVagons();
    void RemoveTrainVagons();

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    const InvokeTable* GetInvokeTable() const override;

private:
    friend struct TrainZoneActions;

    RigidBody* ChassisBody() const;
    float PowerSliderValue() const;
    void StopDead();
    void UpdateWheelEffects();
    void UpdateSteamSmoke();
    void UpdateHornBonus();
};

} // namespace rh
