#pragma once

#include "content/traffic/TrafficTable.h"
#include "platform/core/Color.h"
#include "platform/render/Material.h"
#include "platform/render/ProceduralMesh.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rh {

/// The low-poly models of the road users and markers, built in code. Every builder returns the mesh in its own
/// space (metres, +Z forward, +Y up); `Use` files it in the engine's mesh library under a name once, so every
/// instance of a template shares one mesh and the renderer instances them.
class PropMeshes {
public:
    PropMeshes() = delete;

    /// Adds the mesh under `name` unless the library has it already; returns `name`.
    static std::string Use(const std::string& name, const std::function<MeshData()>& build);
    /// A material shared by every prop that asks for the same name (the renderer batches by material).
    static std::shared_ptr<Material> SharedMaterial(const std::string& name, const Color& tint,
                                                    const std::string& shader = "Mobile/Diffuse");

    /// The shared material that tints a white mesh with `color`.
    static std::shared_ptr<Material> Tint(const Color& color, const std::string& shader = "Mobile/Diffuse");

    /// The painted shell of a car (white, tinted by the body colour): body sides, bonnet, boot and roof.
    static MeshData CarPaint(const CarFigure& car);
    /// What keeps its own colour: glass, bumpers, grille, plates, mirrors and the style's extras.
    static MeshData CarTrim(const CarFigure& car);
    /// A tyre with its rim, radius 1 and 0.6 wide across X, so a car scales it to its wheel size.
    static MeshData Wheel();
    /// A lamp lens, 1 unit square and 0.2 deep, facing +Z; lamps scale and tint it.
    static MeshData Lamp();
    /// A soft dark patch under a vehicle, 1 × 1 on the ground.
    static MeshData Shadow();

    /// A scooter's frame, seat, handlebar and shields, without wheels.
    static MeshData ScooterBody(const BikeFigure& bike);

    /// The parts of a standing figure, each around its joint (see Figure.h), in white to be tinted.
    static MeshData FigureTorso();
    static MeshData FigurePelvis();
    /// An arm or a leg hanging down from its joint.
    static MeshData FigureLimb(float length, float thickness);
    static MeshData FigureHead();
    static MeshData FigureHair();
    /// A hand or a shoe at the end of a limb.
    static MeshData FigureHand();
    static MeshData FigureShoe();
    static MeshData Helmet();

    /// A deer's body; its neck and head around the base of the neck; one leg hanging from its hip.
    static MeshData DeerBody();
    static MeshData DeerNeck();
    static MeshData DeerLeg();

    /// A two-section low-floor tram, 2.4 wide and 20 long, with windows and pantograph.
    static MeshData TramBody();
    /// Grooved street rails (and their paving strip) along a closed loop of points on the road.
    static MeshData TramTrack(const std::vector<Vector3>& loop);

    /// A fat arrow pointing +Z, about 0.3 long, floating 0.15 up (the tutorial arrow is scaled 20 times).
    static MeshData TutorialArrow();
    /// A downward arrow head over a post, for the job marker above the wagons.
    static MeshData DownArrow();
    /// A flat ring on the ground.
    static MeshData GroundRing(float radius, float width, int segments);
    /// A stop gate over the track: two posts and a lintel board of `board` colour.
    static MeshData StopGate(float span, float height, const Color& board);
};

} // namespace rh
