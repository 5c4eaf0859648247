/*
 * Turns the locomotive's place on the track graph and the job's next marker into a route, then
 * shows it as a ribbon, two markers, a distance text and a lit button. Start creates the map
 * objects and records the buttons' colours; LateUpdate then plans when due, draws, sets the hint
 * and fills the label, in that order. Replan leaves its result in route_, route_length_ and
 * target_, which the later steps read. An emptied ribbon point list tells Draw to build the points
 * again.
 */
#include "frontend/RouteGuide.h"

#include "frontend/Minimap.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/rail/RailGuide.h"
#include "platform/rail/RailVehicle.h"
#include "platform/rail/RailWorld.h"
#include "platform/rail/TrackNetwork.h"
#include "railway/Path_choose.h"
#include "train/TrainController.h"

#include <cmath>
#include <string>

namespace rh {

namespace {

// Points along the drawn route, in world units: fine enough for the curves at the map's closest zoom.
constexpr float kDrawStep = 12.0f;
// Amber over a dark edge: it stands out on grass, sand, snow and at night alike (the map's lines are unlit).
const Color kRouteColor(1.0f, 0.78f, 0.1f, 1.0f);
const Color kEdgeColor(0.08f, 0.06f, 0.02f, 0.9f);
const Color kTrainColor(1.0f, 1.0f, 1.0f, 1.0f);
const Color kWagonsColor(0.3f, 0.85f, 1.0f, 1.0f);
const Color kDestinationColor(0.35f, 1.0f, 0.45f, 1.0f);
const Color kHintColor(1.0f, 0.78f, 0.1f, 1.0f);

// Null when no engine runs or it has no rail service; the callers then plan no route, draw no
// ribbon and give no hint.
const TrackNetwork* Network() {
    if (!Engine::Exists()) {
        return nullptr;
    }
    RailWorld* rail = Engine::Current().FindService<RailWorld>();
    return rail != nullptr ? &rail->Network() : nullptr;
}

const RailVehicle* VehicleOf(const TrainController* train) {
    return train != nullptr ? train->gameObject().GetComponent<RailVehicle>() : nullptr;
}

// The line stays off until Draw has a train or a target to mark. Two points are enough, as each
// marker is one straight stroke shaped by its end widths.
LineRenderer& MapLine(GameObject& parent, const char* name, const Color& color) {
    GameObject& object = GameObject::Create(name, &parent.transform());
    object.SetLayer(Minimap::kMapLayer);
    auto& line = object.AddComponent<LineRenderer>();
    line.start_color = color;
    line.end_color = color;
    line.SetPositionCount(2);
    line.SetEnabled(false);
    return line;
}

Polyline& MapRibbon(GameObject& parent, const char* name, const Color& color) {
    GameObject& object = GameObject::Create(name, &parent.transform());
    object.SetLayer(Minimap::kMapLayer);
    auto& ribbon = object.AddComponent<Polyline>();
    ribbon.color = color;
    ribbon.SetEnabled(false);
    return ribbon;
}

// Below 1000 the value rounds to the nearest ten, so 437 reads "440 m". From 1000 up it rounds to
// tenths of a kilometre: 1260 gives 13 tenths, "1.3 km".
std::string DistanceText(float metres) {
    if (metres < 1000.0f) {
        return std::to_string(static_cast<int>(std::lround(metres / 10.0f) * 10)) + " m";
    }
    const long tenths = std::lround(metres / 100.0f);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " km";
}

} // namespace

void RouteGuide::Start() {
    route_shadow_ = &MapRibbon(gameObject(), "route_guide_edge", kEdgeColor);
    route_line_ = &MapRibbon(gameObject(), "route_guide", kRouteColor);
    train_marker_ = &MapLine(gameObject(), "route_guide_train", kTrainColor);
    target_marker_ = &MapLine(gameObject(), "route_guide_target", kWagonsColor);
    // One pair per question in the same order, because ShowHint matches them by index; a missing
    // button still takes its slot, as white.
    button_colors_.clear();
    for (const Question& question : questions) {
        button_colors_.emplace_back(question.left ? question.left->color : Color::White(),
                                    question.right ? question.right->color : Color::White());
    }
}

GameObject* RouteGuide::CurrentTarget() const {
    const MinimapSession* session = main;
    const TrainController* train = session != nullptr ? session->Train() : nullptr;
    if (train == nullptr) {
        return nullptr;
    }
    // The same next place as the minimap's destination line.
    if (!train->vagons_attached) {
        return session->LoadPoint();
    }
    if (GameObject* platform = session->PassengerPoint()) {
        return platform;
    }
    return session->UnloadPoint();
}

// The time stamp and the cleared results come first, so a plan that fails also waits out the
// interval and leaves an empty route of length 0. The target is kept even then: its marker stays
// on the map while the ribbon and the distance disappear.
void RouteGuide::Replan() {
    last_plan_ = Time::time();
    route_ = {};
    route_length_ = 0.0f;
    target_ = CurrentTarget();
    const TrackNetwork* network = Network();
    const MinimapSession* session = main;
    const RailVehicle* vehicle = VehicleOf(session != nullptr ? session->Train() : nullptr);
    if (target_ == nullptr || network == nullptr || vehicle == nullptr || !vehicle->IsOnTrack()) {
        return;
    }
    const std::optional<NearestTrackPoint> goal = network->Nearest(target_->transform().Position(), kTargetSearch);
    if (!goal) {
        return;
    }
    RouteStart start;
    start.location = vehicle->Location();
    // A positive dot product means the nose points the way positions on the segment increase; the
    // search needs this to tell ahead from behind.
    start.facing_increasing = glm::dot(vehicle->transform().Forward(), network->PoseAt(start.location).tangent) > 0.0f;
    if (std::optional<TrackRoute> found = FindRoute(
            *network, start, {.location = goal->location, .increasing = std::nullopt, .forward = std::nullopt})) {
        route_ = std::move(*found);
        for (const RouteLeg& leg : route_.legs) {
            route_length_ += leg.Length();
        }
    }
}

std::optional<bool> RouteGuide::LeftWayOnRoute(const Path_choose& junction) const {
    const TrackNetwork* network = Network();
    if (network == nullptr || route_.empty()) {
        return std::nullopt;
    }
    const GameObject* left_way = junction.Collider_LeftWay;
    const GameObject* right_way = junction.Collider_RightWay;
    const RailGuide* left = left_way != nullptr ? left_way->GetComponent<RailGuide>() : nullptr;
    const RailGuide* right = right_way != nullptr ? right_way->GetComponent<RailGuide>() : nullptr;
    const RailGuide* any = left != nullptr ? left : right;
    if (any == nullptr) {
        return std::nullopt;
    }
    // Either way's guide can supply the switch node, so one of the two is enough. Only the route's
    // first leg is searched, from its first pass.
    const std::optional<SwitchBranch> branch = BranchOnLeg(*network, route_.legs.front(), 0, any->switch_node);
    if (!branch) {
        return std::nullopt;
    }
    if (left != nullptr) {
        return *branch == left->branch;
    }
    // With only the right guide to compare, any branch other than its own counts as left: a route
    // on the right guide's branch gives false.
    return *branch != right->branch;
}

// An orthographic size is half the visible height, so 2 * size / height is the world units under
// one pixel. For 6 pixels, size 330 and a picture 220 high, the width is 6 * 660 / 220 = 18. If
// both cameras are on, the larger width wins; if neither is, the pixel count itself serves as the
// width.
float RouteGuide::MapWidth(float pixels) const {
    // Wide enough to read on whichever map shows now: the pause screen's map covers far more ground per pixel.
    float width = 0.0f;
    for (const auto& [camera, height] :
         {std::pair{large_map.Get(), large_map_pixels}, std::pair{small_map.Get(), small_map_pixels}}) {
        if (camera != nullptr && camera->isActiveAndEnabled() && height > 0.0f) {
            width = std::fmax(width, pixels * 2.0f * camera->orthographicSize / height);
        }
    }
    return width > 0.0f ? width : pixels;
}

void RouteGuide::Draw() {
    const MinimapSession* session = main;
    const TrainController* train = session != nullptr ? session->Train() : nullptr;
    const float width = MapWidth(kRoutePixels);
    if (LineRenderer* marker = train_marker_) {
        marker->SetEnabled(train != nullptr);
        if (train != nullptr) {
            // An arrowhead along the heading: wide at the tail, a point at the nose.
            const Vector3 at = train->transform().Position();
            Vector3 ahead = train->transform().Forward();
            // The heading is flattened to the map plane. If almost nothing is left of it, +z
            // stands in, because normalising a zero vector would give invalid numbers.
            ahead.y = 0.0f;
            ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : Vector3(0.0f, 0.0f, 1.0f);
            const Vector3 centre(at.x, kMarkerHeight, at.z);
            marker->SetPositions({centre - ahead * width * 1.5f, centre + ahead * width * 1.5f});
            marker->SetWidth(width * 2.4f, 0.0f);
        }
    }
    const GameObject* target = target_;
    if (LineRenderer* marker = target_marker_) {
        marker->SetEnabled(target != nullptr);
        if (target != nullptr) {
            const Vector3 at = target->transform().Position();
            // Read from the train now, not from the last plan, so the colour follows coupling at
            // once.
            const bool coupled = train != nullptr && train->vagons_attached;
            marker->start_color = coupled ? kDestinationColor : kWagonsColor;
            marker->end_color = marker->start_color;
            const Vector3 centre(at.x, kMarkerHeight, at.z);
            // As long as it is wide, so the marker is a square: width 10 gives a stroke 20 long
            // and 20 across.
            marker->SetPositions({centre - Vector3(width, 0.0f, 0.0f), centre + Vector3(width, 0.0f, 0.0f)});
            marker->SetWidth(width * 2.0f, width * 2.0f);
        }
    }
    Polyline* line = route_line_;
    Polyline* edge = route_shadow_;
    if (line == nullptr || edge == nullptr) {
        return;
    }
    const TrackNetwork* network = Network();
    const bool shown = network != nullptr && !route_.empty();
    line->SetEnabled(shown);
    edge->SetEnabled(shown);
    line->width = width;
    edge->width = width * 1.6f;
    // Points already in the list belong to the current plan, so only the widths above needed
    // updating.
    if (!shown || !line->points.empty()) {
        return;
    }
    // The points change only with a new plan; the width follows the zoom every frame.
    std::vector<Vector3> points;
    for (const RouteLeg& leg : route_.legs) {
        for (const TrackPass& pass : leg.passes) {
            const TrackSegment& segment = network->Segment(pass.segment);
            const float length = pass.Length();
            // At least one step keeps the division below valid and gives even a very short pass
            // both its ends. A pass of length 30 takes ceil(2.5) = 3 steps, which is four points
            // 10 apart.
            const int steps = std::max(1, static_cast<int>(std::ceil(length / kDrawStep)));
            for (int i = 0; i <= steps; ++i) {
                // Interpolating between the two ends also covers a pass that runs towards lower
                // positions, where `to` is less than `from`.
                const float along = pass.from + (pass.to - pass.from) * static_cast<float>(i) / steps;
                const Vector3 p = segment.PositionAt(along);
                points.emplace_back(p.x, kRouteHeight, p.z);
            }
        }
    }
    edge->points = points;
    // The coloured ribbon lies one unit above the edge, so the overhead cameras see it on top,
    // with the wider edge showing 0.3 of its width on either side.
    for (Vector3& p : points) {
        p.y += 1.0f;
    }
    line->points = std::move(points);
}

// Each button's colour is written every frame, lit or saved, so a hint goes out by itself once its
// panel closes or the route no longer gives an answer. With no answer neither side lights.
void RouteGuide::ShowHint() {
    const MinimapSession* session = main;
    const Path_choose* junction = session != nullptr ? session->ChooseWay() : nullptr;
    const std::optional<bool> way = junction != nullptr ? LeftWayOnRoute(*junction) : std::nullopt;
    const bool lit_left = way.has_value() && *way;
    const bool lit_right = way.has_value() && !*way;
    // The second bound skips questions added after Start, which have no saved colours to return
    // to.
    for (std::size_t i = 0; i < questions.size() && i < button_colors_.size(); ++i) {
        const Question& question = questions[i];
        const GameObject* panel = question.panel;
        const bool asking = panel != nullptr && panel->activeInHierarchy();
        if (Button* left = question.left) {
            left->color = asking && lit_left ? kHintColor : button_colors_[i].first;
        }
        if (Button* right = question.right) {
            right->color = asking && lit_right ? kHintColor : button_colors_[i].second;
        }
    }
}

void RouteGuide::LateUpdate() {
    // While a branch question freezes the game the last plan stands, and the hint reads it.
    const bool target_changed = CurrentTarget() != target_.Get();
    // The far negative initial last_plan_ makes the first update plan at once, even when there is
    // no target yet.
    if (target_changed || Time::time() - last_plan_ >= kReplanInterval) {
        Replan();
        if (Polyline* line = route_line_) {
            // Draw runs next and refills the empty list from the new route in the same frame.
            line->points.clear();
        }
    }
    Draw();
    ShowHint();
    if (Label* label = distance_label) {
        const bool shown = target_ != nullptr && !route_.empty();
        label->gameObject().SetActive(shown);
        if (shown) {
            label->SetText(DistanceText(route_length_));
        }
    }
}

} // namespace rh
