/*
 * Assembles one person of a stop: a posed figure, its clips, and a path of waypoint objects that
 * it will walk along. The person is made first, then the path beside it under the same stop, and
 * last the Pasager component receives the follower, the animation and the final waypoint.
 */
#include "content/traffic/StopPeople.h"

#include "content/traffic/Figure.h"
#include "content/traffic/FollowerPath.h"
#include "content/traffic/PropParts.h"
#include "content/traffic/TrafficTemplates.h"
#include "platform/anim/Animation.h"
#include "platform/spline/SplineFollower.h"
#include "railway/Pasager.h"

#include <glm/geometric.hpp>

namespace rh::stop_people {

using namespace prop_parts;

GameObject& BuildPassenger(GameObject& stop, const std::string& name, const WalkerFigure& look,
                           const std::vector<Vector3>& waypoints, bool waiting) {
    GameObject& person = Mount(stop, name, waypoints.front());
    person.SetLayer(kStreetUserLayer);
    // Standing, each faces where it will walk.
    const Vector3 heading = waypoints[1] - waypoints[0];
    // quatLookAt aims -Z, so the negated heading turns the figure's +Z towards the second
    // waypoint. The first two waypoints must differ, since a zero heading cannot be normalised.
    person.transform().SetLocalRotation(glm::quatLookAt(-glm::normalize(heading), Vector3(0.0f, 1.0f, 0.0f)));
    BuildFigure(person.transform(), look, kStreetUserLayer);

    auto& follower = person.AddComponent<SplineFollower>();
    follower.speed = kWalkSpeed;
    follower.shape = SplineShape::CatmullRom;
    auto& anim = person.AddComponent<Animation>();
    auto& pasager = person.AddComponent<Pasager>();
    anim.AddClip(FigureWalkClip(pasager.anim_name, kFigurePath));
    anim.play_automatically = waiting;
    if (waiting) {
        anim.clip = FigureIdleClip(kIdleClip, kFigurePath);
        anim.AddClip(anim.clip);
    }

    // A sibling of the person rather than a child, so the waypoints stay put while the person
    // moves.
    GameObject& path = Mount(stop, name + "_path", Vector3(0.0f));
    GameObject* last = nullptr;
    for (std::size_t i = 0; i < waypoints.size(); ++i) {
        last = &Mount(path, "wp" + std::to_string(i), waypoints[i]);
    }
    auto& route = person.AddComponent<FollowerPath>();
    route.follower = &follower;
    route.path = &path.transform();
    pasager.path_follow = &follower;
    pasager.anim = &anim;
    pasager.human = &person;
    pasager.lastWaypoint = last;
    return person;
}

} // namespace rh::stop_people
