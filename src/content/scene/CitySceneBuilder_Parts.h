#pragma once

// Shared by the city builder's source files; not for other code.

#include "content/scene/CitySceneBuilder.h"
#include "content/scene/SceneMeshes.h"

#include <string>

namespace rh {

class Transform;

namespace city_scene {

/// A trigger volume object under `parent`, tagged.
GameObject& AddVolume(Transform& parent, const std::string& name, const BoxVolume& box, const std::string& tag);
/// An empty object standing at `position`, turned to `yaw_degrees`.
GameObject& AddMarker(Transform& parent, const std::string& name, const Vector3& position, float yaw_degrees = 0.0f);
/// A moving (non-static) renderer object: lamps, booms, gates, the crossing's train.
GameObject& AddMovingMesh(Transform& parent, const std::string& name, const std::string& mesh,
                          const std::shared_ptr<Material>& material, int layer);

/// The signals, give-ways, zebra crossings, barriers, level crossings, lanes and markers: their volumes, lamps
/// and moving parts as objects, their poles and signs merged into `street`.
void BuildRoadControls(Transform& root, const CityDescription& cities, const scene_mesh::Materials& materials,
                       scene_mesh::ChunkedMesh& street, scene_mesh::ChunkedMesh& markings, CitySceneObjects& made);

} // namespace city_scene

} // namespace rh
