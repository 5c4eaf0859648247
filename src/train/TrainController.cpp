/*
 * Turns the power command and the session's slider into wheel torque or brake drag, and lets
 * sound, smoke and the horn bonus follow from the result. Awake must save the full torque before
 * the first Update, which resets Max_Torque from it. Update works with the speed that the previous
 * LateUpdate measured; LateUpdate first deals with a pending halt, then measures the speed again
 * and refreshes the effects. The session is looked up at each use, and without one the slider
 * reads as zero, the horn as silent and the doors do nothing.
 */
#include "train/TrainController.h"

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Templates.h"
#include "platform/core/Time.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "railway/Station.h"
#include "store/Level.h"
#include "train/DeviceRangeShaderSwitch.h"
#include "train/Traction.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace rh {

namespace {

// The driving state leaves the train free along the rails; the hold pins it where it stands.
constexpr std::uint32_t kDrivingConstraints = RigidbodyConstraints::FreezePositionY |
                                              RigidbodyConstraints::FreezeRotationX |
                                              RigidbodyConstraints::FreezeRotationZ;
// Rotation about Y stays free even here, so it is the cleared angular velocity in StopTrain that
// ends a turning motion.
constexpr std::uint32_t kHoldConstraints = RigidbodyConstraints::FreezePosition |
                                           RigidbodyConstraints::FreezeRotationX |
                                           RigidbodyConstraints::FreezeRotationZ;

constexpr float kWheelEffectMinSpeed = 20.0f;
// Kept squared so that the distance test needs no square root.
constexpr float kHornBonusRangeSquared = 300.0f * 300.0f;
constexpr int kHornBonusXp = 100;

struct SteamSetting {
    float min_power;
    float rate_over_time;
    float rate_over_distance;
    float start_size;
};

// Highest threshold first: the first row the power reaches decides.
constexpr SteamSetting kSteamSettings[] = {
    {560.0f, 100.0f, 0.0f, 10.0f},
    {250.0f, 10.0f, 1.0f, 5.0f},
    {50.0f, 5.0f, 0.5f, 3.0f},
};

// Skips empty references, so a list with an unassigned slot still switches its other lamps. The
// two emitter helpers below do the same.
void SetLamps(const std::vector<Ref<VehicleLight>>& lamps, bool on) {
    for (const Ref<VehicleLight>& lamp : lamps) {
        if (lamp) {
            lamp->TurnLight(on);
        }
    }
}

void PlayAll(const std::vector<Ref<ParticleSystem>>& emitters) {
    for (const Ref<ParticleSystem>& emitter : emitters) {
        if (emitter) {
            emitter->Play();
        }
    }
}

void StopAll(const std::vector<Ref<ParticleSystem>>& emitters) {
    for (const Ref<ParticleSystem>& emitter : emitters) {
        if (emitter) {
            emitter->Stop();
        }
    }
}

} // namespace

void TrainController::Awake() {
    // Update overwrites Max_Torque from this copy on every frame, so a lasting change of the full
    // torque has to be made here as well.
    initial_torque = Max_Torque;
}

void TrainController::Start() {
    traction::SetUp(wheels,
                    {.max_torque = Max_Torque,
                     .accelerate_rate = Accelerate_Rate,
                     .brake_drag = Brake_Drag,
                     .idle_drag = Idle_Drag},
                    sound_brakes.Get(), sound_horn.Get());
    if (!smokeTemplate.empty() && smokeTransform) {
        GameObject* smoke = Templates::Instantiate(smokeTemplate, smokeTransform->Position(),
                                                   smokeTransform->Rotation(), smokeTransform.Get());
        // This can end up null, when the template cannot be created or holds no emitter;
        // UpdateSteamSmoke then still tracks its state but plays nothing.
        steamSmoke = smoke != nullptr ? smoke->GetComponentInChildren<ParticleSystem>(true) : nullptr;
        if (steamSmoke) {
            // The steam starts with the first pull on the throttle, not when it is created.
            steamSmoke->play_on_awake = false;
        }
    }
    ReplaceTrainShader();
}

void TrainController::Update() {
    const float slider_value = PowerSliderValue();
    // The slider sets how much torque, the sign of power whether it is used at all. With 1100 and
    // the slider at 0.5 this is 550 forwards and -550 in reverse; under the reverse limit of 300
    // it is -150.
    const traction::Command command = traction::Decide(power, Mathf::Lerp(0.0f, Max_Torque * direction, slider_value),
                                                       Brake_Drag, Idle_Drag, sound_brakes, speed);
    torque = command.torque;
    angular_drag = command.angular_drag;
    brake_or_idle = command.brake_or_idle;
    // Pushing a wagon set backwards gets far less traction; it takes effect from the next frame on.
    Max_Torque = vagons_attached && direction == -1.0f ? kReverseTorqueWithWagons : initial_torque;

    traction::DriveWheels(wheels, torque, brake_or_idle, angular_drag, Idle_Drag, speed, ChassisBody());
}

void TrainController::LateUpdate() {
    // Runs before the speed is measured, so the reading below comes from a chassis that has just
    // been stopped. Clearing the flag makes one halt stop the train once; left set, it would pin
    // the train down on every frame.
    if (entered_station_collider) {
        if (TrainSession* session = main.Get()) {
            session->StationStop();
        }
        StopDead();
        entered_station_collider = false;
    }
    traction::TurnFakeWheels(wheels, fake_wheels);
    if (RigidBody* chassis = ChassisBody()) {
        speed = glm::length(chassis->velocity()) * kSpeedPerUnit;
    }
    // A slider at 0 aims for 0.7 and one at 1 for 1.7, so after the clamp the engine settles at a
    // pitch of 0.9 at rest and 1.7 at full throttle. The small step per frame makes the sound lag
    // behind the lever.
    p = Mathf::Lerp(p, PowerSliderValue() + 0.7f, Time::deltaTime() * 0.5f);
    if (engineSound) {
        engineSound->pitch = Mathf::Clamp(p, 0.9f, 2.0f);
    }
    UpdateWheelEffects();
    UpdateSteamSmoke();
    UpdateHornBonus();
}

// The flag smoking lets the emitters be started once per run instead of on every frame. Dust is
// tested first and wins when both kinds are enabled. One flag covers both sets, so both are
// stopped together when the train slows to 20 or leaves the zone.
void TrainController::UpdateWheelEffects() {
    if (start_dust_smoke && speed > kWheelEffectMinSpeed) {
        if (!smoking) {
            PlayAll(wheel_dust);
            smoking = true;
        }
    } else if (start_snow_smoke && speed > kWheelEffectMinSpeed) {
        if (!smoking) {
            PlayAll(wheel_snow);
            smoking = true;
        }
    } else if (smoking) {
        StopAll(wheel_snow);
        StopAll(wheel_dust);
        smoking = false;
    }
}

// The steam is a latch with a gap between its two ends: power must reach 50 to light it, and a
// lower value other than exactly -1 leaves it as it is. Idling or braking gently therefore neither
// starts nor ends it.
void TrainController::UpdateSteamSmoke() {
    const SteamSetting* setting = nullptr;
    // A power of 300 misses the 560 row and stops at the 250 row, giving rates of 10 and 1 and a
    // size of 5. Below 50 no row matches and the setting stays null.
    for (const SteamSetting& row : kSteamSettings) {
        if (power >= row.min_power) {
            setting = &row;
            break;
        }
    }
    if (setting != nullptr) {
        // Once running, the steam keeps the setting it started with.
        if (steamSmoking) {
            return;
        }
        if (steamSmoke) {
            steamSmoke->Play();
            steamSmoke->emission.enabled = true;
            steamSmoke->emission.rate_over_time = setting->rate_over_time;
            steamSmoke->emission.rate_over_distance = setting->rate_over_distance;
            steamSmoke->start_size = setting->start_size;
        }
        steamSmoking = true;
        return;
    }
    // Only the full brake with wagons puts the steam out.
    if (power == -1.0f && steamSmoking) {
        if (steamSmoke) {
            steamSmoke->Stop();
        }
        steamSmoking = false;
    }
}

void TrainController::UpdateHornBonus() {
    if (!doneHornTutorialOnce || gotHornBonus) {
        return;
    }
    TrainSession* session = main.Get();
    const Transform* passagers_point = session != nullptr ? session->HornBonusPoint() : nullptr;
    // A missing session ends here too, because it leaves the point null; the code below can use
    // the session without testing it again.
    if (passagers_point == nullptr) {
        return;
    }
    const Vector3 offset = transform().Position() - passagers_point->Position();
    // Offsets of 180 and 240 on two axes give 90000, which already counts as out of range: the
    // train must be closer than 300. The horn is asked last, only once the distance fits.
    if (glm::dot(offset, offset) >= kHornBonusRangeSquared || !isHornPressed()) {
        return;
    }
    session->AddJobXp(kHornBonusXp);
    // Without this latch the bonus would be paid again on each frame the horn keeps sounding in
    // range.
    gotHornBonus = true;
}

void TrainController::StopTrain(bool hold) {
    RigidBody* chassis = ChassisBody();
    if (chassis == nullptr) {
        Log::Warning("StopTrain: locomotive {} has no rigid body", gameObject().Name());
        return;
    }
    chassis->constraints = hold ? kHoldConstraints : kDrivingConstraints;
    if (hold) {
        // The hold must cancel the body's motion, so a hold followed by a release in one frame leaves it standing.
        chassis->SetVelocity(Vector3(0.0f));
        chassis->SetAngularVelocity(Vector3(0.0f));
    }
}

// The release gives back the driving constraints but not the motion the hold cleared, so the train
// stands still yet can pull away at once. Leaving out the second call would keep it pinned.
void TrainController::StopDead() {
    StopTrain(true);
    StopTrain(false);
}

// Each lit phase only adds its own lamps, and phase 0 is the one that switches lamps off, so
// stepping from 1 to 2 keeps the low beam lit. A value outside 0 to 2 changes no lamp but is still
// stored.
void TrainController::Headlights(std::int32_t phase) {
    auto aim_projection = [this](float pitch_degrees, float far_clip) {
        if (!projection_light) {
            return;
        }
        projection_light->SetActive(true);
        Transform& light_transform = projection_light->transform();
        // The yaw and roll are read back and written unchanged, so only the tilt of the pool
        // differs between the beams.
        const Vector3 angles = light_transform.EulerAngles();
        light_transform.SetEulerAngles({pitch_degrees, angles.y, angles.z});
        if (Projector* projector = projection_light->GetComponent<Projector>()) {
            projector->farClipPlane = far_clip;
        }
    };
    if (phase == 2) {
        aim_projection(5.0f, 50.0f);
        SetLamps(high_beam, true);
    } else if (phase == 1) {
        aim_projection(10.0f, 15.0f);
        SetLamps(low_beam, true);
    } else if (phase == 0) {
        if (projection_light) {
            projection_light->SetActive(false);
        }
        SetLamps(low_beam, false);
        SetLamps(high_beam, false);
    }
    headlight_phase = phase;
}

void TrainController::Horn(bool on) {
    if (on) {
        Log::Debug("horn");
        if (sound_horn) {
            sound_horn->Play();
        }
    } else if (sound_horn) {
        sound_horn->Stop();
    }
}

bool TrainController::isHornPressed() const {
    const TrainSession* session = main.Get();
    // This asks the session, not the locomotive's own sound_horn, so Horn does not affect the
    // answer directly.
    return session != nullptr && session->HornSounding();
}

void TrainController::ReplaceTrainShader() {
    const TrainSession* session = main.Get();
    const DeviceRangeShaderSwitch* shader_switch = session != nullptr ? session->ShaderSwitch() : nullptr;
    MeshRenderer* renderer = mainBody ? mainBody->GetComponent<MeshRenderer>() : nullptr;
    if (shader_switch == nullptr || renderer == nullptr) {
        return;
    }
    // One copy per source material, so slots that shared a material still share its replacement.
    std::vector<std::shared_ptr<Material>> sources;
    // Runs parallel to sources: the copy at an index belongs to the source at the same index, so
    // both must grow together.
    std::vector<std::shared_ptr<Material>> copies;
    for (const ReplacementDefinition& swap : shader_switch->ListFor(Level::GetDeviceRange()).items) {
        // The slots are read anew for each swap, so a later swap works on the result of the
        // earlier ones: a list with A to B and then B to C leaves a material of shader A with C.
        std::vector<std::shared_ptr<Material>> slots = renderer->sharedMaterials();
        bool changed = false;
        for (std::shared_ptr<Material>& slot : slots) {
            if (slot == nullptr || slot->shader != swap.original) {
                continue;
            }
            const auto known = std::find(sources.begin(), sources.end(), slot);
            if (known != sources.end()) {
                slot = copies[static_cast<std::size_t>(known - sources.begin())];
            } else {
                // The shader is changed on a copy because the material may be shared with other
                // objects, which would otherwise change their look too.
                std::shared_ptr<Material> copy = slot->Copy();
                copy->shader = swap.replacement;
                // The source has to be recorded before the slot is overwritten below, since later
                // slots are matched by this pointer.
                sources.push_back(slot);
                copies.push_back(copy);
                slot = copy;
            }
            changed = true;
        }
        if (changed) {
            renderer->SetSharedMaterials(std::move(slots));
        }
    }
}

void TrainController::Doors() {
    TrainSession* session = main.Get();
    if (session == nullptr) {
        Log::Warning("Doors: no session");
        return;
    }
    // The doors open once per stop entered: a press away from a stop, or again at one already served while its
    // panel slides away, would start the seven seconds anew and end the next stop before its doors opened.
    Station* stop = station ? station->GetComponent<Station>() : nullptr;
    if (stop == nullptr) {
        Log::Warning("Doors: the locomotive stands at no stop");
        return;
    }
    // Cleared before the calls below, so a second press finds no stop and ends at the warning. The
    // local pointer still serves the rest of this press.
    station = nullptr;
    session->DoorsOpened();
    if (stop->final_stop) {
        stop->PassengersExit();
    } else {
        stop->PassengersGo(&gameObject());
    }
}

const InvokeTable* TrainController::GetInvokeTable() const {
    // Built on the first call and kept for the rest of the program, so the returned pointer stays
    // valid. The strings are the lookup keys: when a method is renamed, its string must stay for
    // callers that use the name.
    static const InvokeTable table = InvokeTable::Of<TrainController>({
        {"Doors", &TrainController::Doors},
        {"Detach", &TrainController::Detach},
        {"DetachVagons", &TrainController::DetachVagons},
        {"RemoveTrainVagons", &TrainController::RemoveTrainVagons},
        {"ReplaceTrainShader", &TrainController::ReplaceTrainShader},
    });
    return &table;
}

RigidBody* TrainController::ChassisBody() const {
    // Looked up at each call rather than cached, and null when the object has no rigid body, so a
    // caller must test it before use.
    return gameObject().GetComponent<RigidBody>();
}

float TrainController::PowerSliderValue() const {
    const TrainSession* session = main.Get();
    // Zero without a session means no drive torque in Update and the lowest pitch target in
    // LateUpdate.
    return session != nullptr ? session->PowerSliderValue() : 0.0f;
}

} // namespace rh
