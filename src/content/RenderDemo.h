#pragma once

namespace rh {

class Scene;

/// A scene that exercises the renderer on its own: `box_count` static boxes (buildings) on a heightfield terrain,
/// a track ribbon through them, a sun with weather, a steam emitter, a headlight pool, the overhead map camera
/// drawing into the "Minimap" texture with its route line, and a HUD showing that texture and a label.
void BuildRenderDemo(Scene& scene, int box_count);

} // namespace rh
