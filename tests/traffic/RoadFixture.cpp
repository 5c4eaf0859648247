/*
 * Builds the small world the road tests drive in: a ground slab, a focus object, a car and a bike
 * spawner sharing one stub session, and helpers that lay waypoints, place vehicles and advance
 * time. Preferences, device range, counters and templates are set up before the spawners are
 * created. A test then links nodes into a road or loop, puts a vehicle on one or hands the nodes
 * to a spawner, and steps the scene. Preferences and the pause flag are static state, so the
 * destructor puts them back for the next test.
 */
#include "traffic/RoadFixture.h"

#include "content/traffic/TrafficTemplatesRegistry.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/PreferencesStore.h"
#include "store/Level.h"
#include "store/SessionFlags.h"
#include "traffic/TrafficCounts.h"

#include <algorithm>
#include <cmath>

namespace rh::test {

RoadWorld::RoadWorld(std::uint32_t seed) : test_(seed) {
    Preferences::Use(MakeMemoryStore());
    Level::SetDeviceRange(3);
    SessionFlags::paused = false;
    // The counts are reached through a static call, so they restart here; tests expect exact
    // totals, such as one removed car.
    TrafficCounts::Reset();
    RegisterTrafficTemplates();
    GameObject& ground = test_.Create("ground");
    ground.SetLayer(19);
    auto& slab = ground.AddComponent<BoxCollider>();
    // One unit thick and centred at -0.5, the slab has its top face at y = 0, where nodes with y =
    // 0 lie.
    slab.size = Vector3(2000.0f, 1.0f, 2000.0f);
    slab.center = Vector3(0.0f, -0.5f, 0.0f);
    focus_ = &test_.Create("camera");
    focus_->transform().SetPosition(Vector3(0.0f, 10.0f, 0.0f));
    GameObject& spawner = test_.Create("AI_Traffic");
    session_ = &spawner.AddComponent<StubSession>();
    traffic_ = &spawner.AddComponent<AI_Traffic>();
    // The fields are filled directly instead of through `Go`, which leaves the distances and
    // waypoints to each test. The 15 cars match what `Go` picks for device range 3.
    traffic_->main = session_;
    traffic_->player = focus_;
    traffic_->maxCars = 15;
    bikes_ = &test_.Create("AI_TrafficBike").AddComponent<AI_TrafficBikes>();
    bikes_->main = session_;
    bikes_->player = focus_;
    test_.Step(1);
}

// A failing ASSERT can leave a test while the pause flag is still set, so it is cleared here as
// well as in the constructor.
RoadWorld::~RoadWorld() {
    SessionFlags::paused = false;
    Preferences::Reset();
}

// The name takes the count before the node is added, so the names run wp_0, wp_1 and so on.
Waypoint& RoadWorld::Node(const Vector3& position, bool intersection) {
    GameObject& object = test_.Create("wp_" + std::to_string(nodes_.size()));
    object.transform().SetPosition(position);
    auto& node = object.AddComponent<Waypoint>();
    node.is_intersection = intersection;
    nodes_.push_back(&node);
    return node;
}

// The link runs one way and is appended, so a node given several links becomes a fork.
void RoadWorld::Link(Waypoint& from, Waypoint& to) {
    from.waypoints_next.emplace_back(&to);
}

// The spacing is stretched to fit whole segments: 25 long at spacing 10 rounds to 3 segments of
// about 8.33. At least one segment is laid, so even a very short road has two nodes. The last node
// gets no successor here and is a dead end unless the test links it on.
Waypoint& RoadWorld::Road(const Vector3& from, const Vector3& to, float spacing, Waypoint** last) {
    const int count = std::max(1, static_cast<int>(std::lround(glm::length(to - from) / spacing)));
    Waypoint* first = &Node(from);
    Waypoint* previous = first;
    for (int i = 1; i <= count; ++i) {
        Waypoint& next = Node(from + (to - from) * (static_cast<float>(i) / static_cast<float>(count)));
        Link(*previous, next);
        previous = &next;
    }
    if (last != nullptr) {
        *last = previous;
    }
    return *first;
}

std::vector<Waypoint*> RoadWorld::Loop(const Vector3& corner, float side, float spacing) {
    // Clockwise seen from above (+Y): +Z, then +X, then -Z, then -X.
    const Vector3 corners[4] = {corner, corner + Vector3(0, 0, side), corner + Vector3(side, 0, side),
                                corner + Vector3(side, 0, 0)};
    std::vector<Waypoint*> loop;
    const int per_side = std::max(1, static_cast<int>(std::lround(side / spacing)));
    for (int c = 0; c < 4; ++c) {
        // Each side leaves out its end corner, because the next side starts with it. A side of 80
        // at spacing 10 gives 8 nodes, so 32 in the loop with no corner doubled.
        const Vector3 a = corners[c];
        const Vector3 b = corners[(c + 1) % 4];
        for (int i = 0; i < per_side; ++i) {
            loop.push_back(&Node(a + (b - a) * (static_cast<float>(i) / static_cast<float>(per_side))));
        }
    }
    for (std::size_t i = 0; i < loop.size(); ++i) {
        Link(*loop[i], *loop[(i + 1) % loop.size()]);
    }
    return loop;
}

GameObject& RoadWorld::Volume(const std::string& tag, const Vector3& center, float depth, Transform* parent) {
    GameObject& object = test_.Create(tag, parent);
    // Raised by half its height of 3, the box stands on the ground when `center` lies on it.
    object.transform().SetPosition(center + Vector3(0.0f, 1.5f, 0.0f));
    object.SetTag(tag);
    auto& box = object.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = Vector3(4.0f, 3.0f, depth);
    return object;
}

// The car is found by its current waypoint, so `node` should not already be the current one of
// another live car.
AI_Car& RoadWorld::PlaceCar(Waypoint& node) {
    traffic_->Spawn(node);
    for (AI_Car* car : traffic_->LiveCars()) {
        if (car->curr_waypoint.Get() == &node) {
            return *car;
        }
    }
    ADD_FAILURE() << "no car placed";
    return *traffic_->LiveCars().back();
}

AI_Bike& RoadWorld::PlaceBike(Waypoint& node) {
    bikes_->Spawn(node);
    for (AI_Bike* bike : bikes_->LiveBikes()) {
        if (bike->curr_waypoint.Get() == &node) {
            return *bike;
        }
    }
    ADD_FAILURE() << "no bike placed";
    return *bikes_->LiveBikes().back();
}

void RoadWorld::Simulate(float seconds) {
    test_.Step(static_cast<int>(std::lround(seconds / test_.FrameTime())));
}

bool RoadWorld::SimulateUntil(const std::function<bool()>& predicate, float seconds) {
    return test_.RunUntil(predicate, static_cast<int>(std::lround(seconds / test_.FrameTime())));
}

// Heights are ignored. The point is projected onto each segment and clamped to its ends: for (5,
// 3) and a segment from (0, 0) to (10, 0), t is 50 / 100 and the distance 3. The 1e-6 floor keeps
// a segment of zero length from dividing by zero. A closed path adds the segment from the last
// point back to the first.
float DistanceToPath(const Vector3& point, const std::vector<Vector3>& path, bool closed) {
    float best = 1e9f;
    const std::size_t segments = closed ? path.size() : path.size() - 1;
    const Vector2 p(point.x, point.z);
    for (std::size_t i = 0; i < segments; ++i) {
        const Vector2 a(path[i].x, path[i].z);
        const Vector2 b(path[(i + 1) % path.size()].x, path[(i + 1) % path.size()].z);
        const Vector2 ab = b - a;
        const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        best = std::min(best, glm::length(p - (a + ab * t)));
    }
    return best;
}

} // namespace rh::test
