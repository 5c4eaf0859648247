#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/InterfaceRef.h"
#include "platform/core/Math.h"
#include "traffic/TrafficSession.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rh {

class AI_Human;
class Transform;

/// The pedestrian spawner on the scene object "AI_TrafficHumans", started once by the session on device ranges
/// above 1. It fills the sidewalks near the main camera at once, then every 2 seconds tops up walkers on segments
/// whose first end lies in its distance band, taking them from the pool "Traffic"; each walker removes itself when
/// the camera leaves it behind. Uses LateUpdate.
class AI_TrafficHumans : public Component {
public:
    InterfaceRef<TrafficSession> main;
    /// The focus of the spawn band: the main camera's scene object.
    Ref<GameObject> player;
    int totalHumans = 0;
    int maxHumans = 2;
    float minimumDistance = 150.0f;
    float maximumDistance = 250.0f;
    float last_update = 0.0f;
    /// The sidewalk segments: entries 0 and 1 are the first segment's ends, 2 and 3 the second's, and so on.
    std::vector<Vector3> waypoints;
    /// How far from the focus the walkers go back to the pool (their own `despawn_distance`): no walker is placed
    /// beyond it.
    float despawn_distance = 250.0f;

    /// Counts for the run report: walkers placed, walkers given back, and the most alive at once.
    std::int64_t spawned = 0;
    std::int64_t removed = 0;
    int max_alive = 0;

    void Go(InterfaceRef<TrafficSession> m_main, GameObject* m_player, float minDist, float maxDist);
    /// The start-up fill: segments whose first end lies between 15 and 50 from the focus.
    void SpawnAroundPlayer();
    /// One spawn pass over the band.
    void MyUpdate();
    /// The point at distance `x` from `A` towards `B`.
    static Vector3 LerpByDistance(const Vector3& A, const Vector3& B, float x);
    /// A walker's body lies within 5 of `w`.
    bool CheckSomethingNear(const Vector3& w) const;
    /// Places a walker at `spawn_pos` on the segment `wp_0`–`wp_1`.
    void Spawn(const Vector3& spawn_pos, const Vector3& wp_0, const Vector3& wp_1);
    void DecreaseCars();
    /// Every live walker goes back to the pool.
    void KillAllCars();
    /// `p` becomes the focus of the spawner and of every live walker.
    void ChangeTarget(Transform* p);
    /// The segment ends; `local` gives them in this object's own frame.
    std::vector<Vector3> GetPathPoints(bool local) const;
    /// The walkers out of the pool now.
    std::vector<AI_Human*> LiveHumans() const;

    void LateUpdate() override;

    static constexpr const char* kPool = "Traffic";
    static constexpr int kTemplateCount = 6;
    static std::string TemplatePath(int k) { return "TrafficHuman" + std::to_string(k); }

private:
    /// Whether the point of segment `i` chosen now may take a walker: `inner` < distance of its first end < `outer`.
    void TrySegment(std::size_t i, float inner, float outer);
};

} // namespace rh
