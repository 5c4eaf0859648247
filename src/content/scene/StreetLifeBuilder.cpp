#include "content/scene/StreetLifeBuilder.h"

#include "content/traffic/DeerTemplate.h"
#include "content/world/SceneryGenerator.h"
#include "platform/core/GameObject.h"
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
