/*
 * Builds the meshes of people, deer, the tram and its track from boxes, side profiles, spheres and
 * extrusions. The functions share no state and need no call order: each returns a new mesh by
 * value. Body parts that hang, such as limbs, hands, shoes and deer legs, start at their own
 * origin and extend down, so rotating the part turns it about its joint. Figure parts are white
 * for a later tint, apart from the helmet's dark front piece, while the deer and the tram carry
 * their colours in the mesh.
 */
#include "content/traffic/FigureShape.h"
#include "content/traffic/MeshShapes.h"
#include "content/traffic/PropMeshes.h"

#include <glm/geometric.hpp>

namespace rh {

using namespace mesh_shapes;
using namespace figure_shape;

namespace {

constexpr Color kWhite = Color::White();

} // namespace

MeshData PropMeshes::FigurePelvis() {
    return BoxAt(Vector3(0.0f, 0.02f, 0.0f), kPelvisSize, kWhite);
}

// Starts at the waist, y = 0, and rises to the full torso height. The half widths pair one to one
// with the outline points, so reordering either list alone would twist the shape: 0.4 goes with
// the waist points and 0.5 with the shoulders, making the waist 80% of the shoulder width.
MeshData PropMeshes::FigureTorso() {
    // Slightly wider at the shoulders than at the waist.
    const float y0 = 0.0f;
    const float y1 = kTorsoSize.y;
    const float half_depth = kTorsoSize.z * 0.5f;
    return SideProfile({{half_depth, y0}, {half_depth + 0.01f, y1}, {-half_depth, y1}, {-half_depth, y0}},
                       {kTorsoSize.x * 0.4f, kTorsoSize.x * 0.5f, kTorsoSize.x * 0.5f, kTorsoSize.x * 0.4f}, kWhite);
}

// The box centre sits half a length below the joint so that the top face stays at y = 0: a length
// of 0.4 spans 0 to -0.4.
MeshData PropMeshes::FigureLimb(float length, float thickness) {
    return BoxAt(Vector3(0.0f, -length * 0.5f, 0.0f), Vector3(thickness, length, thickness * 1.05f), kWhite);
}

MeshData PropMeshes::FigureHead() {
    MeshData head = ProceduralMesh::Sphere(kHeadRadius, 5, 8, kWhite);
    // Lifts the sphere until its lowest point is 0.03 above the joint. This must come before the
    // neck is appended, or the neck would rise too; the neck reaches up to 0.05 and so overlaps
    // the head by 0.02.
    for (Vector3& p : head.positions) {
        p.y += kHeadRadius + 0.03f;
    }
    // The neck.
    head.Append(BoxAt(Vector3(0.0f, 0.02f, 0.0f), Vector3(0.08f, 0.06f, 0.08f), kWhite));
    return head;
}

MeshData PropMeshes::FigureHair() {
    // A cap of hair over the crown that comes down at the back of the head.
    MeshData hair = BoxAt(Vector3(0.0f, kHeadRadius * 1.8f + 0.03f, -0.015f), Vector3(0.25f, 0.09f, 0.25f), kWhite);
    hair.Append(BoxAt(Vector3(0.0f, kHeadRadius * 1.3f + 0.03f, -0.1f), Vector3(0.25f, 0.15f, 0.07f), kWhite));
    return hair;
}

MeshData PropMeshes::FigureHand() {
    return BoxAt(Vector3(0.0f, -0.05f, 0.0f), Vector3(0.085f, 0.1f, 0.085f), kWhite);
}

// The top is at the ankle, y = 0, and the sole at -0.08. The box is shifted forward, from z =
// -0.085 at the heel to 0.165 at the toe.
MeshData PropMeshes::FigureShoe() {
    return BoxAt(Vector3(0.0f, -0.04f, 0.04f), Vector3(0.13f, 0.08f, 0.25f), kWhite);
}

// Shares the origin of the head mesh. Its centre is 0.03 higher than the head's and its radius
// 0.035 larger, so the margin is 0.005 at the bottom and 0.065 at the crown; raising it further
// without enlarging it would let the head show below.
MeshData PropMeshes::Helmet() {
    MeshData helmet = ProceduralMesh::Sphere(kHeadRadius + 0.035f, 4, 8, kWhite);
    for (Vector3& p : helmet.positions) {
        p.y += kHeadRadius + 0.06f;
    }
    helmet.Append(BoxAt(Vector3(0.0f, kHeadRadius + 0.06f, kHeadRadius + 0.01f), Vector3(0.2f, 0.07f, 0.04f),
                        Color(0.1f, 0.12f, 0.15f)));
    return helmet;
}

MeshData PropMeshes::DeerBody() {
    const Color coat(0.56f, 0.38f, 0.22f);
    const Color pale(0.9f, 0.85f, 0.75f);
    // Outline points are (z, y). Unlike the neck and the leg, the body is modelled at standing
    // height, with its belly at 0.82 and its back at up to 1.2.
    MeshData deer = SideProfile(
        {{-0.6f, 0.97f}, {-0.35f, 0.82f}, {0.42f, 0.82f}, {0.6f, 0.98f}, {0.55f, 1.17f}, {-0.5f, 1.2f}}, 0.18f, coat);
    deer.Append(BoxAt(Vector3(0.0f, 1.12f, -0.63f), Vector3(0.09f, 0.13f, 0.06f), pale));
    deer.Append(BoxAt(Vector3(0.0f, 0.84f, 0.0f), Vector3(0.3f, 0.04f, 0.7f), pale));
    return deer;
}

MeshData PropMeshes::DeerNeck() {
    const Color coat(0.56f, 0.38f, 0.22f);
    const Color dark(0.18f, 0.12f, 0.08f);
    const Color antler(0.85f, 0.8f, 0.68f);
    // Around the base of the neck at the chest, leaning forward and up.
    MeshData neck = SideProfile({{-0.08f, 0.0f}, {0.12f, -0.05f}, {0.35f, 0.42f}, {0.2f, 0.5f}}, 0.08f, coat);
    neck.Append(BoxAt(Vector3(0.0f, 0.47f, 0.38f), Vector3(0.14f, 0.15f, 0.32f), coat));
    neck.Append(BoxAt(Vector3(0.0f, 0.44f, 0.55f), Vector3(0.08f, 0.07f, 0.04f), dark));
    for (float side : {-1.0f, 1.0f}) {
        neck.Append(BoxAt(Vector3(side * 0.1f, 0.58f, 0.27f), Vector3(0.1f, 0.05f, 0.03f), coat));
        neck.Append(BoxAt(Vector3(side * 0.06f, 0.7f, 0.3f), Vector3(0.025f, 0.22f, 0.025f), antler));
        neck.Append(BoxAt(Vector3(side * 0.1f, 0.8f, 0.26f), Vector3(0.1f, 0.025f, 0.025f), antler));
    }
    return neck;
}

// The hoof overlaps the leg by 0.01 and ends at -0.89, so a hip 0.89 above the ground puts the
// sole on it, with the leg's top hidden above the belly line at 0.82.
MeshData PropMeshes::DeerLeg() {
    MeshData leg = BoxAt(Vector3(0.0f, -0.42f, 0.0f), Vector3(0.07f, 0.84f, 0.09f), Color(0.5f, 0.34f, 0.2f));
    leg.Append(BoxAt(Vector3(0.0f, -0.86f, 0.01f), Vector3(0.075f, 0.06f, 0.1f), Color(0.12f, 0.1f, 0.08f)));
    return leg;
}

MeshData PropMeshes::TramBody() {
    const Color cream(0.93f, 0.92f, 0.88f);
    const Color red(0.8f, 0.12f, 0.12f);
    const Color glass(0.12f, 0.16f, 0.2f);
    const Color grey(0.45f, 0.47f, 0.5f);
    const Color dark(0.1f, 0.1f, 0.11f);
    const float half_length = 10.0f;
    const float half_width = 1.2f;
    MeshData tram = SideProfile({{half_length - 0.1f, 0.35f},
                                 {half_length + 0.05f, 1.2f},
                                 {half_length - 0.35f, 3.1f},
                                 {-half_length + 0.35f, 3.1f},
                                 {-half_length - 0.05f, 1.2f},
                                 {-half_length + 0.1f, 0.35f}},
                                half_width, cream);
    for (float side : {-1.0f, 1.0f}) {
        // Centres the 0.02 thick band and panes so that their inner face touches the body side at
        // 1.2 and their outer face stands at 1.22.
        const float x = side * (half_width + 0.01f);
        tram.Append(BoxAt(Vector3(x, 1.2f, 0.0f), Vector3(0.02f, 0.18f, half_length * 2.0f - 0.4f), red));
        // Pane centres run from -8.4 to 8.05. At 1.9 wide and 2.35 apart, they leave 0.45 of body
        // between neighbours.
        for (int pane = 0; pane < 8; ++pane) {
            const float z = -half_length + 1.6f + static_cast<float>(pane) * 2.35f;
            tram.Append(BoxAt(Vector3(x, 2.05f, z), Vector3(0.02f, 1.05f, 1.9f), glass));
        }
        // Doors are 4.7 apart, twice the pane spacing, so each covers part of every second pane:
        // the one at -6.3 lies over the pane at -6.05. They sit 0.01 further out than glass and
        // band to hide both; change the two spacings together.
        for (float door : {-6.3f, -1.6f, 3.1f, 7.8f}) {
            tram.Append(BoxAt(Vector3(side * (half_width + 0.02f), 1.55f, door), Vector3(0.02f, 2.3f, 1.3f), grey));
        }
    }
    for (float end : {-1.0f, 1.0f}) {
        tram.Append(BoxAt(Vector3(0.0f, 2.3f, end * (half_length - 0.05f)), Vector3(2.0f, 0.9f, 0.4f), glass));
        for (float side : {-1.0f, 1.0f}) {
            tram.Append(BoxAt(Vector3(side * 0.8f, 0.8f, end * (half_length + 0.03f)), Vector3(0.25f, 0.14f, 0.04f),
                              Color(0.9f, 0.9f, 0.85f)));
        }
    }
    // The articulation, the bogies and the roof equipment with the pantograph.
    tram.Append(BoxAt(Vector3(0.0f, 1.75f, 0.0f), Vector3(half_width * 2.0f + 0.04f, 2.7f, 0.3f), dark));
    for (float bogie : {-6.0f, 6.0f}) {
        tram.Append(BoxAt(Vector3(0.0f, 0.3f, bogie), Vector3(2.0f, 0.45f, 2.4f), dark));
    }
    tram.Append(BoxAt(Vector3(0.0f, 3.25f, -4.0f), Vector3(1.4f, 0.3f, 3.0f), grey));
    tram.Append(BoxAt(Vector3(0.0f, 3.2f, 3.0f), Vector3(1.0f, 0.15f, 1.2f), grey));
    const Quaternion lean = glm::angleAxis(glm::radians(35.0f), Vector3(1.0f, 0.0f, 0.0f));
    tram.Append(Moved(BoxAt(Vector3(0.0f), Vector3(0.06f, 0.06f, 1.2f), dark), lean, Vector3(0.0f, 3.6f, 3.2f)));
    const Quaternion back = glm::angleAxis(glm::radians(-35.0f), Vector3(1.0f, 0.0f, 0.0f));
    tram.Append(Moved(BoxAt(Vector3(0.0f), Vector3(0.06f, 0.06f, 1.0f), dark), back, Vector3(0.0f, 3.95f, 3.5f)));
    tram.Append(BoxAt(Vector3(0.0f, 4.25f, 3.1f), Vector3(1.5f, 0.05f, 0.1f), dark));
    return tram;
}

// Fewer than three points cannot enclose a loop and give an empty mesh. The closing segment is
// added here, so the caller should not repeat the first point at the end.
MeshData PropMeshes::TramTrack(const std::vector<Vector3>& loop) {
    MeshData track;
    if (loop.size() < 3) {
        return track;
    }
    std::vector<Vector3> path = loop;
    path.push_back(loop.front());
    // Raises the copied path slightly so the paving edges do not lie in the same plane as the road
    // and flicker; the caller's points stay unchanged.
    for (Vector3& p : path) {
        p.y += 0.01f;
    }
    const std::vector<Vector2> paving = {{-1.4f, 0.0f}, {-1.3f, 0.02f}, {1.3f, 0.02f}, {1.4f, 0.0f}};
    track.Append(ProceduralMesh::Extrude(paving, path, Color(0.62f, 0.6f, 0.57f), 2.0f));
    // Rails start at the paving's top, 0.02, and stand 0.025 above it. Their centre lines are 1.44
    // apart.
    for (float gauge : {-0.72f, 0.72f}) {
        const std::vector<Vector2> rail = {
            {gauge - 0.04f, 0.02f}, {gauge - 0.04f, 0.045f}, {gauge + 0.04f, 0.045f}, {gauge + 0.04f, 0.02f}};
        track.Append(ProceduralMesh::Extrude(rail, path, Color(0.6f, 0.62f, 0.66f)));
    }
    return track;
}

} // namespace rh
