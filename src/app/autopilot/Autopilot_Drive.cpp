#include "app/autopilot/Autopilot.h"
#include "app/autopilot/TouchHand.h"
#include "content/rig/GameplayRig.h"
#include "frontend/CinematicIntro.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/rail/RailGuide.h"
#include "platform/rail/RailVehicle.h"
#include "platform/rail/RailWorld.h"
#include "platform/rail/TrackNetwork.h"
#include "platform/ui/Slider.h"
#include "railway/Path_choose.h"
#include "session/InputController.h"
#include "session/MainGameplay.h"
#include "session/TrainStation.h"
#include "train/Point.h"
#include "train/TrainController.h"
#include "train/Vagoane.h"

#include <algorithm>
#include <cmath>

namespace rh {

namespace {

constexpr float kMphPerUnit = TrainController::kSpeedPerUnit;
// Braking the profiles plan with until the train has shown its own, in units per second squared: a lone
// locomotive has only the light brake.
constexpr float kFirstBrakingAlone = 0.1f;
constexpr float kFirstBrakingWithWagons = 0.05f;
// Of the braking seen, the profiles count on this share.
constexpr float kBrakingMargin = 0.75f;
// Below a speed limit by this much, so the dashboard never shows the train over it.
constexpr float kBelowLimit = 4.0f;
// Stops register below 10; the approach creeps at this.
constexpr float kStopMph = 6.0f;
constexpr float kJobPointMph = 12.0f;
constexpr float kCouplingMph = 4.0f;
// How far past a leg's end the train may roll before the route is planned again.
constexpr float kOvershoot = 15.0f;
constexpr float kLookAhead = 1500.0f;
// Backing pushes the wagons with a fraction of the pull (300 of the torque), which cannot hold a set on the line's
// grades: they roll the locomotive back downhill. Even the whole line round forward is worth more than a backing
// longer than the few hundred metres of a reversal clear of a switch.
constexpr float kBackingWithWagons = 40.0f;
// The power slider's notch: below it the train brakes, above it it pulls.
constexpr float kNeutral = 0.15f;
// Paired by index with kLimitMph, so both arrays need the same length and order.
constexpr const char* kLimitTags[] = {"limit_30", "limit_60", "limit_80", "limit_100"};
constexpr int kLimitMph[] = {30, 60, 80, 100};

// Fastest speed from which the train still slows to `arrive_mph` within `distance` units.
float AllowedMph(float arrive_mph, float distance, float braking) {
    // This is v = sqrt(a² + 2bd), worked in units per second. With an arrival speed of 0, a
    // braking of 0.05 and 40 units to go it gives sqrt(4) = 2 units per second, then converted to
    // mph. A distance already used up counts as 0, so the result never falls below the arrival
    // speed.
    const float arrive = arrive_mph / kMphPerUnit;
    return kMphPerUnit * std::sqrt(arrive * arrive + 2.0f * braking * std::max(0.0f, distance));
}

// The zone's own box is preferred to one on a child; the result is null when neither exists.
BoxCollider* ZoneBox(GameObject& zone) {
    if (auto* box = zone.GetComponent<BoxCollider>()) {
        return box;
    }
    return zone.GetComponentInChildren<BoxCollider>();
}

// Searches depth first with the root included, so the first match in child order wins.
GameObject* FindTagged(Transform& root, std::string_view tag) {
    if (root.gameObject().CompareTag(tag)) {
        return &root.gameObject();
    }
    for (Transform* child : root.Children()) {
        if (GameObject* found = FindTagged(*child, tag)) {
            return found;
        }
    }
    return nullptr;
}

RailGuide* GuideOf(const Ref<GameObject>& object) {
    if (!object) {
        return nullptr;
    }
    if (auto* guide = object->GetComponent<RailGuide>()) {
        return guide;
    }
    return object->GetComponentInChildren<RailGuide>(true);
}

TrackNetwork& Network() {
    return Engine::Current().Service<RailWorld>().Network();
}

// The point along the middle of the slider's track where a finger gives `value`.
Vector2 TrackPoint(const Slider& slider, const UiRect& rect, float value) {
    Vector2 point = rect.Center();
    switch (slider.fill_direction) {
    case FillDirection::LeftToRight:
        point.x = rect.min.x + value * rect.Width();
        break;
    case FillDirection::RightToLeft:
        point.x = rect.max.x - value * rect.Width();
        break;
    case FillDirection::BottomToTop:
        point.y = rect.min.y + value * rect.Height();
        break;
    case FillDirection::TopToBottom:
        point.y = rect.max.y - value * rect.Height();
        break;
    }
    return point;
}

} // namespace

RailVehicle* Autopilot::TrainVehicle() const {
    TrainController* train = main_ != nullptr ? main_->train.Get() : nullptr;
    return train != nullptr ? train->gameObject().GetComponent<RailVehicle>() : nullptr;
}

// Needs main_ to be set. A train without a box collider counts as 20 units long.
float Autopilot::TrainHalfLength() const {
    TrainController* train = main_->train.Get();
    BoxCollider* box = train != nullptr ? train->gameObject().GetComponent<BoxCollider>() : nullptr;
    return box != nullptr ? 0.5f * box->size.z : 10.0f;
}

// Takes the farthest consist member from the locomotive, measured between their positions, then
// adds half a vehicle at either end, with the locomotive's size standing for both. A reach of 30
// and a half length of 10 give 50.
float Autopilot::TrainLength() const {
    RailVehicle* vehicle = TrainVehicle();
    if (vehicle == nullptr) {
        return 40.0f;
    }
    float reach = 0.0f;
    for (RailVehicle* member : vehicle->ConsistVehicles()) {
        reach = std::max(reach, std::abs(vehicle->TrackDistanceTo(*member)));
    }
    return reach + 2.0f * TrainHalfLength();
}

// A missing train counts as standing, so callers that wait for a stop don't wait on it.
bool Autopilot::StandingStill() const {
    const TrainController* train = main_->train.Get();
    return train == nullptr || train->speed < 0.3f;
}

// The shots of the station camera and the first-run introduction hold the train; the player waits them out.
bool Autopilot::SessionBusy() const {
    if (MainGameplay::paused) {
        return true;
    }
    const CinematicIntro* intro = main_->cinematic_intro.Get();
    if (intro == nullptr) {
        return false;
    }
    const int status = intro->status;
    return intro->change_status_sent || status == 0 || status == 1 || status == 2 || status == 4 || status == 6 ||
           status == 8;
}

// Rebuilt from scratch on each successful plan. The arrival speed passed to ZoneTarget is 0
// because only the location and half length are kept.
void Autopilot::FindLimitSigns() {
    limit_signs_.clear();
    for (std::size_t i = 0; i < std::size(kLimitTags); ++i) {
        for (GameObject* zone : GameObject::FindGameObjectsWithTag(kLimitTags[i])) {
            if (std::optional<Target> target = ZoneTarget(*zone, 0.0f)) {
                limit_signs_.push_back({target->goal.location, target->half_length, kLimitMph[i]});
            }
        }
    }
}

// Snaps the middle of a zone to the nearest track within 20 units and gives nothing if no track is
// that close. The goal's running direction and front are left open, so either way of arriving will
// do unless the caller narrows it.
std::optional<Autopilot::Target> Autopilot::ZoneTarget(GameObject& zone, float arrive_mph) const {
    Vector3 center = zone.transform().Position();
    float half = 5.0f;
    if (BoxCollider* box = ZoneBox(zone)) {
        center = box->transform().TransformPoint(box->center);
        // The box's z size is taken as its extent along the track, scaled to the world; abs keeps
        // a mirrored zone from giving a negative length.
        half = 0.5f * box->size.z * std::abs(box->transform().LossyScale().z);
    }
    const std::optional<NearestTrackPoint> nearest = Network().Nearest(center, 20.0f);
    if (!nearest) {
        return std::nullopt;
    }
    Target target;
    target.zone = &zone;
    target.goal.location = nearest->location;
    target.arrive_mph = arrive_mph;
    target.half_length = half;
    // Slow by the time the train's end reaches the zone's edge, with room to settle.
    target.slow_ahead = half + TrainHalfLength() + 25.0f;
    return target;
}

std::optional<Autopilot::Target> Autopilot::CurrentTarget() {
    MainGameplay& main = *main_;
    switch (phase_) {
    case Phase::ToJobPoint: {
        const std::optional<RouteStart> start = TrainStart();
        return start ? NearestJobPoint(*start) : std::nullopt;
    }
    case Phase::ToWagons: {
        Vagoane* set = main.vagoane.Get();
        GameObject* attach = set != nullptr ? FindTagged(set->gameObject().transform(), "Vagon_Attach") : nullptr;
        // The front wagon is needed as well as the attach zone, because the two together tell
        // which way the set's free end points.
        if (attach == nullptr || set->vagoane.empty() || !set->vagoane.front()) {
            return std::nullopt;
        }
        std::optional<Target> target = ZoneTarget(*attach, kCouplingMph);
        if (!target) {
            return std::nullopt;
        }
        // The locomotive backs onto the set's free end, running from that end towards the wagons.
        const Vector3 outward = target->zone->transform().Position() - set->vagoane.front()->transform().Position();
        const TrackPose pose = Network().PoseAt(target->goal.location);
        // The vector points away from the wagons, so the locomotive has to run against it. If the
        // track's tangent agrees with it the dot product is positive, and the goal must be reached
        // towards shrinking distance.
        target->goal.increasing = glm::dot(pose.tangent, outward) < 0.0f;
        target->goal.forward = false;
        // Replaces the value from ZoneTarget, leaving out the zone's own half length: with a train
        // half length of 10 the slow approach begins 30 units out.
        target->slow_ahead = TrainHalfLength() + 20.0f;
        return target;
    }
    case Phase::ToPlatform:
        return main.current_passagers_point ? ZoneTarget(*main.current_passagers_point, kStopMph) : std::nullopt;
    case Phase::ToDestination:
        return main.current_point_unload ? ZoneTarget(*main.current_point_unload, kStopMph) : std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<Autopilot::Target> Autopilot::NearestJobPoint(const RouteStart& start) {
    std::optional<Target> best;
    float best_cost = 0.0f;
    for (const Ref<GameObject>& point : main_->loadJobPoints) {
        if (!point || !point->activeInHierarchy()) {
            continue;
        }
        const Point* marker = point->GetComponent<Point>();
        const int city = marker != nullptr && marker->train_station ? marker->train_station->id : -1;
        if (std::find(skipped_stations_.begin(), skipped_stations_.end(), city) != skipped_stations_.end()) {
            continue;
        }
        // A tour goes back home while home has cities left to deliver to.
        if (TourWantsFrom(home_city_) && city != home_city_) {
            continue;
        }
        std::optional<Target> target = ZoneTarget(*point, kJobPointMph);
        if (!target) {
            continue;
        }
        const std::optional<TrackRoute> route = FindRoute(Network(), start, target->goal);
        if (route && (!best || route->cost < best_cost)) {
            best = target;
            best_cost = route->cost;
        }
    }
    if (!best && !skipped_stations_.empty()) {
        // Every station was passed over: look again from the start.
        skipped_stations_.clear();
    }
    return best;
}

// Gives nothing while the train is missing or off the track, which makes both the choice of a job
// point and planning fail for that step.
std::optional<RouteStart> Autopilot::TrainStart() const {
    RailVehicle* vehicle = TrainVehicle();
    if (vehicle == nullptr || !vehicle->IsOnTrack()) {
        return std::nullopt;
    }
    RouteStart start;
    start.location = vehicle->Location();
    const TrackPose pose = Network().PoseAt(start.location);
    start.facing_increasing = glm::dot(vehicle->transform().Forward(), pose.tangent) > 0.0f;
    const float speed = vehicle->Speed();
    // The vehicle's speed is signed, positive meaning front first. At 1 mph or less the train
    // counts as standing, and setting off either way then costs nothing extra.
    if (std::abs(speed) * kMphPerUnit > 1.0f) {
        start.rolling_forward = speed > 0.0f;
    }
    start.reverse_clearance = TrainLength() + 20.0f;
    const TrainController* train = main_->train.Get();
    start.backing_cost = train != nullptr && train->vagons_attached ? kBackingWithWagons : 1.0f;
    return start;
}

bool Autopilot::Plan() {
    route_ = {};
    leg_ = 0;
    pass_ = 0;
    stops_.clear();
    const std::optional<RouteStart> start = TrainStart();
    if (!start || !target_) {
        return false;
    }
    std::optional<TrackRoute> route = FindRoute(Network(), *start, target_->goal);
    if (!route) {
        Log::Warning("Autopilot: no route to '{}' while {}", target_->zone ? target_->zone->Name() : "?",
                     PhaseName(phase_));
        return false;
    }
    route_ = std::move(*route);
    if (target_->zone != planned_zone_) {
        // The first plan to each goal, for the logs: how far the way is and how often it reverses.
        planned_zone_ = target_->zone;
        float length = 0.0f;
        for (const RouteLeg& leg : route_.legs) {
            length += leg.Length();
        }
        Log::Info("Autopilot: a route of {:.0f} m in {} legs while {}", length, route_.legs.size(), PhaseName(phase_));
    }
    // Signs of a part of the map loaded later count from the next plan on.
    FindLimitSigns();
    // Halts on the way to the destination are served too: the train slows to stop at each.
    if (phase_ == Phase::ToDestination) {
        for (const Ref<GameObject>& halt : main_->halta) {
            if (halt && halt->activeInHierarchy()) {
                if (std::optional<Target> stop = ZoneTarget(*halt, kStopMph)) {
                    stops_.push_back(*stop);
                }
            }
        }
    }
    return true;
}

// Looks only from the current pass onwards, so when a leg runs over the same segment twice, the
// train is not put back on a pass it has finished. The route must not be empty. A false result
// means the train is off this leg, and Drive then plans again.
bool Autopilot::Locate(const TrackLocation& location) {
    const std::vector<TrackPass>& passes = route_.legs[leg_].passes;
    for (std::size_t k = pass_; k < passes.size(); ++k) {
        if (passes[k].segment == location.segment) {
            pass_ = k;
            return true;
        }
    }
    return false;
}

float Autopilot::RemainingOnLeg(const TrackLocation& location) const {
    const std::vector<TrackPass>& passes = route_.legs[leg_].passes;
    const TrackPass& here = passes[pass_];
    // Beyond is negative before the pass's end, so its negation is what is left of this pass. On a
    // pass from 100 down to 20 with the train at 60, that is 40; a following pass of 30 makes 70.
    // Past the end of the last pass the result is negative, which Drive uses to notice an
    // overshoot. Locate must have set pass_ first.
    float remaining = -here.Beyond(location.distance);
    for (std::size_t k = pass_ + 1; k < passes.size(); ++k) {
        remaining += passes[k].Length();
    }
    return remaining;
}

void Autopilot::Drive() {
    TrainController* train = main_->train.Get();
    RailVehicle* vehicle = TrainVehicle();
    if (train == nullptr || vehicle == nullptr || !vehicle->IsOnTrack()) {
        ReleaseSlider();
        return;
    }
    // Has to come before any slider move in this step: it reads the braking flag that the previous
    // step's SetSlider left, then clears it.
    LearnBraking(*train);
    if (SessionBusy()) {
        doing_ = "waiting for the camera shot";
        HoldStill();
        return;
    }
    // A target is kept until its zone disappears or is switched off. The route is dropped along
    // with it, since it led to the old zone.
    if (!target_ || !target_->zone || !target_->zone->activeInHierarchy()) {
        target_ = CurrentTarget();
        target_zone_ = target_ ? target_->zone : Ref<GameObject>();
        route_ = {};
    }
    if (!target_) {
        doing_ = "looking for somewhere to go";
        HoldStill();
        return;
    }
    const TrackLocation location = vehicle->Location();
    // A route that still contains the train is reused. Otherwise one new plan is made and the
    // train located on it, and if that fails too the train is held until the next step.
    if ((route_.empty() || !Locate(location)) && (!Plan() || !Locate(location))) {
        doing_ = "finding no route";
        HoldStill();
        return;
    }

    const RouteLeg& leg = route_.legs[leg_];
    const bool last_leg = leg_ + 1 == route_.legs.size();
    const float on_leg = RemainingOnLeg(location);
    to_go_ = on_leg;
    for (std::size_t l = leg_ + 1; l < route_.legs.size(); ++l) {
        to_go_ += route_.legs[l].Length();
    }

    const float wanted_direction = leg.forward ? 1.0f : -1.0f;
    // The direction button is tapped only once the train stands; until then each step brakes.
    // Returning here keeps power from being applied the wrong way.
    if (train->direction != wanted_direction) {
        doing_ = "changing direction";
        if (StandingStill()) {
            Tap("dirchanger");
        } else {
            SetSlider(0.0f);
        }
        return;
    }
    // The next leg begins only after a full stop near the end of this one. The following step then
    // finds the direction wrong for the new leg and changes it above.
    if (!last_leg && on_leg < 3.0f) {
        doing_ = "stopping to reverse";
        if (StandingStill()) {
            ++leg_;
            pass_ = 0;
        } else {
            SetSlider(0.0f);
        }
        return;
    }
    // Only the last leg can get here with a negative distance, as the check above returns for the
    // others. The target is kept, so the next step plans a way back to the same zone.
    if (on_leg < -kOvershoot) {
        doing_ = "overshot, planning again";
        route_ = {};
        HoldStill();
        return;
    }

    doing_ = "driving";
    const float target_mph = TargetSpeedMph(on_leg, last_leg, location);
    const float speed = train->speed;
    if (target_mph <= 0.0f || speed > target_mph + 1.0f) {
        SetSlider(0.0f);
    } else if (speed < target_mph - 1.5f) {
        // Far below the wanted speed the whole range; close to it the lower notches, which pull gently.
        SetSlider(std::clamp(0.3f + 0.08f * (target_mph - speed), 0.3f, 0.95f));
    } else {
        SetSlider(0.15f);
    }
}

// Starts from the current limit and lowers it for the leg's end and for each slower sign or halt
// ahead, so the strictest demand decides.
float Autopilot::TargetSpeedMph(float on_leg, bool last_leg, const TrackLocation& location) const {
    const bool wagons = main_->train && main_->train->vagons_attached;
    // The learned value is used once there is one, held between 0.05 and 2 so that a stray sample
    // can't make the curves absurd.
    const float braking =
        braking_ > 0.0f ? std::clamp(braking_, 0.05f, 2.0f) : (wagons ? kFirstBrakingWithWagons : kFirstBrakingAlone);
    // A limit of 30 gives 26. The floor of 8 keeps a very low or zero limit from halting the
    // train.
    float target = std::max(8.0f, static_cast<float>(main_->speedLimit) - kBelowLimit);
    if (last_leg) {
        if (target_->arrive_mph > 0.0f) {
            target = std::min(target, AllowedMph(target_->arrive_mph, on_leg - target_->slow_ahead, braking));
        }
    } else {
        // Aims 2 units short of the leg's end and keeps at least 3 mph, so the train creeps on
        // until Drive's check at 3 units takes over and stops it.
        target = on_leg > 2.0f ? std::min(target, std::max(3.0f, AllowedMph(0.0f, on_leg - 2.0f, braking))) : 0.0f;
    }

    // Slower signs and halts ahead on this leg, each reached by its own braking curve.
    const std::vector<TrackPass>& passes = route_.legs[leg_].passes;
    const float front = TrainHalfLength();
    float before = 0.0f;
    for (std::size_t k = pass_; k < passes.size() && before < kLookAhead; ++k) {
        const TrackPass& pass = passes[k];
        const float start = k == pass_ ? location.distance : pass.from;
        // Gives the distance from the train to a location if it lies on the rest of this pass, and
        // nothing if it is behind or past the pass's end. On a pass from 100 down to 20 with the
        // train at 60, a sign at 50 is 10 ahead and one at 70 is behind.
        const auto ahead = [&](const TrackLocation& at) -> std::optional<float> {
            if (at.segment != pass.segment) {
                return std::nullopt;
            }
            const float along = pass.increasing ? at.distance - start : start - at.distance;
            const float to_end = pass.increasing ? pass.to - at.distance : at.distance - pass.to;
            if (along < 0.0f || to_end < 0.0f) {
                return std::nullopt;
            }
            return before + along;
        };
        for (const LimitSign& sign : limit_signs_) {
            if (const std::optional<float> distance = ahead(sign.location)) {
                const float sign_mph = static_cast<float>(sign.mph) - kBelowLimit;
                // Measured from the train's leading end to the near edge of the sign's zone, as
                // the location itself marks the middle of each.
                target = std::min(target, AllowedMph(sign_mph, *distance - sign.half_length - front, braking));
            }
        }
        for (const Target& stop : stops_) {
            // Checked again here because a halt may have been served or switched off since the
            // route was planned.
            if (!stop.zone || !stop.zone->activeInHierarchy()) {
                continue;
            }
            if (const std::optional<float> distance = ahead(stop.goal.location)) {
                target = std::min(target, AllowedMph(stop.arrive_mph, *distance - stop.slow_ahead, braking));
            }
        }
        // On the current pass only what is still ahead of the train counts; later passes count in
        // full.
        before += k == pass_ ? std::max(0.0f, -pass.Beyond(location.distance)) : pass.Length();
    }
    return target;
}

// How hard the brake slows this train, from the steps it was on, apart from the stops dead of the zones.
void Autopilot::LearnBraking(const TrainController& train) {
    // Coupling or uncoupling changes how the train brakes, so what was learned is dropped and the
    // first-guess constants apply again.
    if (train.vagons_attached != wagons_last_step_) {
        wagons_last_step_ = train.vagons_attached;
        braking_ = 0.0f;
        braking_sample_ = 0.0f;
    }
    const float dt = Time::deltaTime();
    // Only a step that followed a braking slider setting and really slowed the train counts. The
    // time check avoids a division by zero, and the speed bounds leave out the last moments of a
    // stop.
    if (braked_last_step_ && dt > 0.0f && last_speed_ > 3.0f && train.speed > 1.0f && train.speed < last_speed_) {
        const float slowing = (last_speed_ - train.speed) / kMphPerUnit / dt;
        // The first sample is taken whole, later ones at 3 percent, so one odd step hardly shows:
        // 0.2 followed by 0.4 gives 0.206, and the profiles then use about 0.155.
        braking_sample_ = braking_sample_ == 0.0f ? slowing : 0.97f * braking_sample_ + 0.03f * slowing;
        braking_ = kBrakingMargin * braking_sample_;
    }
    last_speed_ = train.speed;
    braked_last_step_ = false;
}

// Brakes until the train stands and then lets the slider go, so it isn't held through a long wait.
void Autopilot::HoldStill() {
    if (StandingStill()) {
        ReleaseSlider();
    } else {
        SetSlider(0.0f);
    }
}

// A finger on the power slider's track, dragged to where it gives the value; the slider sets itself from the finger.
void Autopilot::SetSlider(float value) {
    Slider* slider = rig_->power_slider;
    if (slider == nullptr || rig_->Control("slider") == nullptr) {
        return;
    }
    // A finger reaches only a slider on screen.
    if (!slider->IsShown()) {
        if (finger_on_slider_) {
            hand_->Up(kSliderFinger);
            finger_on_slider_ = false;
        }
        return;
    }
    braked_last_step_ = value < kNeutral;
    if (finger_on_slider_ && !hand_->Busy(kSliderFinger) &&
        (!slider->IsPressed() || slider->value() != slider->ValueAt(slider_point_))) {
        // The touch went to something on top, the slider let go of it while hidden, or the game set it under the
        // finger: lift and touch again.
        hand_->Up(kSliderFinger);
        finger_on_slider_ = false;
        return;
    }
    if (value == kNeutral) {
        // No finger stops exactly on the notch, but one let go near it snaps the slider onto it.
        if (finger_on_slider_) {
            ReleaseSlider();
        } else if (slider->value() != kNeutral && !hand_->Busy(kSliderFinger)) {
            if (const std::optional<UiRect> rect = OnScreen(*slider, true)) {
                hand_->Tap(kSliderFinger, TrackPoint(*slider, *rect, kNeutral));
            }
        }
        return;
    }
    const std::optional<UiRect> rect = OnScreen(*slider, !finger_on_slider_);
    if (!rect) {
        return;
    }
    const Vector2 point = TrackPoint(*slider, *rect, value);
    if (!finger_on_slider_) {
        // Down inside the track (the far end's edge is outside it), then on to the point.
        const Vector2 inside = glm::min(point, rect->max - Vector2(0.5f));
        hand_->Down(kSliderFinger, inside);
        if (inside != point) {
            hand_->Move(kSliderFinger, point);
        }
        finger_on_slider_ = true;
    } else if (point != slider_point_) {
        hand_->Move(kSliderFinger, point);
    }
    slider_point_ = point;
}

void Autopilot::ReleaseSlider() {
    if (!finger_on_slider_) {
        return;
    }
    finger_on_slider_ = false;
    // Back to the notch before lifting the finger: let go above it, the slider would keep pulling; let go near it,
    // it snaps onto it.
    if (Slider* slider = rig_->power_slider) {
        if (const std::optional<UiRect> rect = OnScreen(*slider, false)) {
            const Vector2 notch = TrackPoint(*slider, *rect, kNeutral);
            if (notch != slider_point_) {
                hand_->Move(kSliderFinger, notch);
            }
        }
    }
    hand_->Up(kSliderFinger);
}

void Autopilot::AnswerRouteChoice() {
    ReleaseSlider();
    const Path_choose* choose = main_->current_chooseway.Get();
    RailGuide* right = choose != nullptr ? GuideOf(choose->Collider_RightWay) : nullptr;
    RailGuide* left = choose != nullptr ? GuideOf(choose->Collider_LeftWay) : nullptr;
    // Either way's guide can name the junction, the right one being asked first.
    const TrackNodeId node = right != nullptr ? right->switch_node : left != nullptr ? left->switch_node : kNoTrackNode;
    std::optional<SwitchBranch> wanted;
    // Starts from the current pass, so a junction already behind the train is not matched, and
    // goes on through the later legs.
    for (std::size_t l = leg_; l < route_.legs.size() && !wanted && node != kNoTrackNode; ++l) {
        wanted = BranchOnLeg(Network(), route_.legs[l], l == leg_ ? pass_ : 0, node);
    }
    if (!wanted && node != kNoTrackNode) {
        // Off the route's way: leave the junction as it is.
        wanted = Network().SwitchState(node);
    }
    // With no wish known the right way is taken. A wish exists only if one of the guides gave a
    // node, so the left guide is present whenever the right one is null; if the left guide isn't
    // the wanted branch, the right way is.
    const bool take_right = !wanted || (right != nullptr ? right->branch == *wanted : left->branch != *wanted);
    Tap(take_right ? "right_way" : "left_way");
}

} // namespace rh
