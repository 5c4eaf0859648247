#include "content/scene/StreetLifeBuilder.h"

#include "content/traffic/BikeTemplates.h"
#include "content/traffic/DeerTemplate.h"
#include "content/traffic/TrafficTemplates.h"
#include "content/traffic/WalkerTemplates.h"
#include "content/world/SceneryGenerator.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Templates.h"
#include "platform/core/Transform.h"
#include "platform/spline/SplineFollower.h"
#include "traffic/AI_TrafficHumans.h"

namespace rh {

void WireWalkers(AI_TrafficHumans& spawner, const CityDescription& cities) {
    spawner.waypoints.clear();
    spawner.waypoints.reserve(cities.sidewalks.size() * 2);
    for (const SidewalkSegment& segment : cities.sidewalks) {
        spawner.waypoints.push_back(segment.a);
        spawner.waypoints.push_back(segment.b);
    }
}

void PreloadTraffic(int part, int device_range) {
    SpawnPool& pool = ObjectPool::Get(kTrafficPool);
    // The start-up fill and the first passes place cars of any of the nine kinds: two of each, three kinds a
    // part. Bikes come on device ranges above 0 and walkers above 1, one of each kind.
    constexpr int kCarKinds = 9;
    if (part < 3) {
        for (int kind = part * 3; kind < part * 3 + 3 && kind < kCarKinds; ++kind) {
            pool.Preload(CarTemplatePath(kind), 2);
        }
        return;
    }
    if (device_range > 0) {
        for (int kind = 0; kind < 3; ++kind) {
            pool.Preload(BikeTemplatePath(kind), 1);
        }
    }
    if (device_range > 1) {
        for (int kind = 0; kind < 6; ++kind) {
            pool.Preload(WalkerTemplatePath(kind), 1);
        }
    }
}

std::vector<GameObject*> PlaceDeer(Transform& parent, const SceneryDescription& scenery) {
    std::vector<GameObject*> placed;
    for (const DeerSpot& spot : scenery.deer) {
        GameObject* deer =
            Templates::Instantiate(kDeerTemplatePath, spot.position,
                                   Transform::EulerToQuaternion(Vector3(0.0f, spot.yaw_degrees, 0.0f)), &parent);
        if (deer == nullptr) {
            continue;
        }
        // The run follows the ground, over the track bed and into the trees beyond.
        const DeerRig rig = DeerRigOf(*deer);
        if (rig.path != nullptr) {
            for (Transform* point : rig.path->transform().Children()) {
                Vector3 at = point->Position();
                at.y = TerrainHeightAt(scenery, at.x, at.z);
                point->SetPosition(at);
            }
            if (rig.path_follow != nullptr) {
                rig.path_follow->SetPointsFromChildren(rig.path->transform());
            }
        }
        placed.push_back(deer);
    }
    return placed;
}

} // namespace rh
