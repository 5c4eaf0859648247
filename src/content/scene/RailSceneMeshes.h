#pragma once

// The rail builder's visible parts; shared by its own files, not for other code.

#include "content/world/RailDescription.h"
#include "platform/render/Material.h"

#include <memory>
#include <string>

namespace rh {

class Transform;

namespace rail_mesh {

/// Platform tops (stations and halts) stand this far above the rail top.
inline constexpr float kPlatformAboveRail = 0.35f;

/// The floating diamond over a job point, filed in the mesh library once; returns its mesh name.
std::string JobMarkerMesh();
/// The shared vertex-coloured material of the railway's solid parts.
std::shared_ptr<Material> PlainMaterial();
/// Rails, ballast with sleepers (solid strips near the camera, textured beyond), buffer stops, bridge decks and piers,
/// tunnel tubes and portals, platforms with canopies, station buildings and halts, as static renderers under `parent`,
/// cut in pieces along the track so the renderer culls them by chunk.
void BuildRailVisuals(Transform& parent, const RailDescription& rail);

} // namespace rail_mesh

} // namespace rh
