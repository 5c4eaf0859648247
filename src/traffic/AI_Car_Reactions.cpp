/*
 * Turns what the car touches into held places, signals and hazard lights, and works its lamps.
 * Entering a volume can give the car a give-way point or a lane; `DecideAtStops` waits on it and
 * lets go once it is free, and `HoldsStopPlace` reports it until then. Events and branch hooks
 * mostly just set flags and time stamps, which `Blinkers` and `HeadlightFlash`, run from
 * `LateUpdate`, turn into lamp states.
 */
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/rail/RailVehicle.h"
#include "traffic/AI_Car.h"
#include "traffic/AI_Human.h"
#include "traffic/RoadDriving.h"
#include "traffic/TrafficCounts.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace rh {

namespace {

// The give-way component is looked up from the volume's parent object, not from the volume itself;
// a volume without a parent yields null.
GameObject* ParentOf(const Collider& volume) {
    Transform* parent = volume.transform().Parent();
    return parent != nullptr ? &parent->gameObject() : nullptr;
}

} // namespace

void AI_Car::OnTriggerEnter(Collider& other) {
    if (EnterCommonVolume(other)) {
        return;
    }
    const std::string& tag = other.gameObject().Tag();
    if (tag == "cedeaza_traffic") {
        cedeaza_trecerea.Take(ParentOf(other));
    } else if (tag == "control_cedeaza") {
        // A local holder serves only to find the point and tell it that this car has entered. The
        // car's own `cedeaza_trecerea` stays as it is, so this volume never makes the car wait.
        HeldPlace<TrafficGiveWay> point;
        point.Take(ParentOf(other));
        if (point) {
            point->CarEntered(gameObject());
        }
    } else if (tag == "traffic_blinkL") {
        StartSignal(true);
    } else if (tag == "traffic_blinkR") {
        StartSignal(false);
    } else if (tag == "traffic_blinkStop") {
        StartSignalStop();
    } else if (tag == "start_lane_check") {
        if (const auto* check = other.gameObject().GetComponent<CheckLane>()) {
            lane = check->lane;
        }
        checking_lane = true;
    } else if (tag == "lane_check") {
        // Counts only after a start_lane_check volume. The flag is used up here, so entering a
        // second lane_check volume does nothing until the next start.
        if (checking_lane) {
            checking_lane = false;
            lane.Reset();
        }
    }
}

void AI_Car::OnTriggerExit(Collider& other) {
    if (!LeaveCommonVolume(other) && other.gameObject().CompareTag("lane_check")) {
        lane.Reset();
    }
}

void AI_Car::OnCollisionEnter(Collision& collision) {
    if (!go || collision.collider == nullptr) {
        return;
    }
    // The first match wins. The tags are read from the struck collider's own object, but a train
    // is recognised by the object that carries its body.
    GameObject& other = collision.collider->gameObject();
    if (other.CompareTag("Car")) {
        avarii = true;
    } else if (other.CompareTag(AI_Human::kTag)) {
        // Our body ran into a walker (the front volume only looks ahead): it falls, and we put the hazard lights
        // on as after any knock.
        if (AI_Human* walker = other.GetComponentInParent<AI_Human>()) {
            walker->Hit();
        }
        avarii = true;
    } else if (collision.rigidbody != nullptr && collision.rigidbody->gameObject().GetComponent<RailVehicle>()) {
        // Struck by a train: the same hazard lights, and the run's figures note it.
        avarii = true;
        ++TrafficCounts::Current().train_hits;
    }
}

// Asks the stop places in a fixed order: signal, give-way point, crossing, zebra, lane. The first
// one that `Apply` reports as decided has set the steering and torque inputs, and the later ones
// are not asked in that step.
bool AI_Car::DecideAtStops() {
    using road_driving::Apply;
    using road_driving::Hold;
    if (Apply(road_driving::AtSignal(semafor), inputSteer, inputTorque)) {
        return true;
    }
    if (cedeaza_trecerea) {
        // Waits while a car on the priority road is inside the junction. (Going only once the point turns busy
        // would leave a car on a quiet minor road waiting for ever.)
        Hold hold = Hold::kWait;
        // The point is forgotten as soon as it is free, so a car that arrives on the priority road
        // afterwards does not stop this one again halfway through.
        if (!cedeaza_trecerea->IsBusy()) {
            cedeaza_trecerea.Forget();
            hold = Hold::kGo;
        }
        return Apply(hold, inputSteer, inputTorque);
    }
    if (Apply(road_driving::AtCrossing(caleferata), inputSteer, inputTorque) ||
        Apply(road_driving::AtZebra(trecere_pietoni), inputSteer, inputTorque)) {
        return true;
    }
    if (lane) {
        // Works like the give-way point: the first moment the lane is empty releases the car for
        // good, even if the lane fills again.
        Hold hold = Hold::kWait;
        if (!lane->occupied) {
            lane.Reset();
            hold = Hold::kGo;
        }
        return Apply(hold, inputSteer, inputTorque);
    }
    return false;
}

// Reports places held, not places that are red or busy, so the answer stays true until the place
// is let go.
bool AI_Car::HoldsStopPlace() const {
    return RoadVehicle::HoldsStopPlace() || static_cast<bool>(cedeaza_trecerea) || static_cast<bool>(lane);
}

void AI_Car::CheckInFront() {
    const float now = Time::time();
    if (front_trigger != nullptr) {
        Transform& front = front_trigger->transform();
        // The ray is the dear part, so it is cast only once the pause since the last flash and the headings allow one.
        if (farL != nullptr && !farL->activeSelf() && layermaskFLash != 0 && player &&
            now - last_update_flashuri > 10.0f) {
            auto unwrapped = [](float yaw) { return yaw < 0.0f ? yaw + 360.0f : yaw; };
            const float own_yaw = unwrapped(transform().EulerAngles().y);
            const float focus_yaw = unwrapped(player->EulerAngles().y);
            if (std::abs(own_yaw - focus_yaw) > 150.0f &&
                Physics::Raycast(front.Position(), front.Forward(), 6.0f, layermaskFLash)) {
                // One stamp spaces flashes more than 10 seconds apart, the other times the phases
                // of this flash. It starts only with the left headlight off, because
                // `HeadlightFlash` leaves both lamps off at its end.
                last_update_flashuri = now;
                last_update_flashuri2 = now;
                flashuri = true;
            }
        }
        // Turns the front volume into the bend with the steering, so a steer of 0.5 points it 5
        // degrees aside.
        front.SetLocalEulerAngles(Vector3(0.0f, 10.0f * inputSteer, 0.0f));
    }
    RefreshObstacle();
    StopLights(obstacle || slowdown_on_intersection);
}

// Drops entries whose collider is gone or whose bounds no longer meet the front volume's, so that
// a stale entry does not linger in the list.
void AI_Car::SweepObstacles() {
    if (front_trigger == nullptr) {
        return;
    }
    const Bounds ahead = front_trigger->bounds();
    for (std::size_t i = 0; i < obstacles_in_front.size(); ++i) {
        Collider* entry = obstacles_in_front[i].Get();
        if (entry == nullptr || !entry->bounds().Intersects(ahead)) {
            // The entry that moves into the freed place waits for the next sweep.
            obstacles_in_front.erase(obstacles_in_front.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void AI_Car::HeadlightFlash() {
    if (!flashuri) {
        return;
    }
    // Two blinks: on up to 0.2 seconds, off until 1.0, on again until 1.2, then off and finished.
    // At 0.5 the lamps are dark, at 1.1 lit. `lights` is left alone throughout.
    const float t = Time::time() - last_update_flashuri2;
    bool on = true;
    if (t > 0.2f && t < 1.0f) {
        on = false;
    } else if (t > 1.2f) {
        on = false;
        flashuri = false;
    }
    for (GameObject* lamp : {farL, farR}) {
        if (lamp != nullptr) {
            lamp->SetActive(on);
        }
    }
}

void AI_Car::Blinkers() {
    const float now = Time::time();
    // One stamp drives the whole cycle: 0.35 seconds dark, then about 0.4 lit, until the stamp is
    // renewed at 0.75. Hazard lights take precedence over a turn signal.
    const bool lit = now - last_update_blinkers > 0.35f;
    bool ran = true;
    if (avarii) {
        SetAll(blinkers_left, lit);
        SetAll(blinkers_right, lit);
    } else if (blinking_left) {
        SetAll(blinkers_left, lit);
    } else if (blinking_right) {
        SetAll(blinkers_right, lit);
    } else {
        ran = false;
    }
    if (ran && now - last_update_blinkers >= 0.75f) {
        last_update_blinkers = now;
    }
    // Ends the signal and the junction slowdown together, so the car keeps its reduced pace for as
    // long as it still signals the turn.
    if (stop_blinking && now - last_update_startblinkers > 3.0f) {
        stop_blinking = false;
        blinking_left = false;
        blinking_right = false;
        SetAll(blinkers_right, false);
        SetAll(blinkers_left, false);
        slowdown_on_intersection = false;
    }
}

void AI_Car::StartSignal(bool left) {
    blinking_left = left;
    blinking_right = !left;
    // Cancels a stop already under way, or the timer of the previous turn would cut this signal
    // short.
    stop_blinking = false;
}

void AI_Car::StartSignalStop() {
    last_update_startblinkers = Time::time();
    stop_blinking = true;
}

// Takes 1 for right, -1 for left and 0 to let the signal run out; other values are ignored.
void AI_Car::TurnSignals(int dir) {
    if (dir == 1) {
        StartSignal(false);
    } else if (dir == -1) {
        StartSignal(true);
    } else if (dir == 0) {
        StartSignalStop();
    }
}

void AI_Car::Lights(bool on) {
    // Remembered so that `Initiate` can put the same state back on the lamps for the next trip.
    lights = on;
    for (GameObject* lamp : {farL, farR, poz_spate0, poz_spate1}) {
        if (lamp != nullptr) {
            lamp->SetActive(on);
        }
    }
}

void AI_Car::StopLights(bool on) {
    for (GameObject* lamp : {stop0, stop1}) {
        // Called every frame, so it touches a lamp only when its state has to change.
        if (lamp != nullptr && lamp->activeSelf() != on) {
            lamp->SetActive(on);
        }
    }
}

void AI_Car::SetAll(const std::vector<GameObject*>& lamps, bool on) {
    for (GameObject* lamp : lamps) {
        if (lamp != nullptr && lamp->activeSelf() != on) {
            lamp->SetActive(on);
        }
    }
}

} // namespace rh
