/*
 * Puts together the outside of each locomotive design and the cab interior the driver sees.
 * LocomotiveBodyData takes the positions from Layout and picks one builder; the builders add
 * running gear, body, cab and details to a Model, whose helpers append every part to a single
 * mesh. Parts overlap or stand slightly proud of each other instead of being cut to fit. Shared
 * dimensions come from the layout, while some, such as the boiler radius, are repeated in the
 * interior and must stay equal.
 */
#include "content/vehicles/VehicleMeshKit.h"
#include "content/vehicles/VehicleMeshes.h"

#include <algorithm>
#include <cmath>

namespace rh {

namespace {

constexpr Color kDark{0.13f, 0.13f, 0.14f};
constexpr Color kSteel{0.42f, 0.42f, 0.44f};
constexpr Color kGlass{0.07f, 0.09f, 0.13f};
constexpr Color kSmokebox{0.1f, 0.1f, 0.1f};
constexpr Color kCoal{0.06f, 0.06f, 0.06f};
constexpr Color kCabInside{0.55f, 0.57f, 0.52f};
constexpr Color kDesk{0.2f, 0.22f, 0.24f};
constexpr Color kDial{0.85f, 0.85f, 0.75f};
constexpr Color kSignalGreen{0.2f, 0.8f, 0.3f};

// Flips x only, which is enough for parts that are themselves symmetric, such as boxes.
Vector3 Mirror(const Vector3& p) {
    return {-p.x, p.y, p.z};
}

/// One model being put together; short names for the parts every design uses.
struct Model {
    MeshData mesh;

    void Box(const Vector3& size, const Vector3& centre, const Color& color) {
        mesh.Append(VehicleMeshKit::Box(size, centre, color));
    }
    /// A box and its twin on the other side.
    void Pair(const Vector3& size, const Vector3& centre, const Color& color) {
        // The centre should lie off the middle line: at x = 0 both boxes would fall on the same
        // spot.
        Box(size, centre, color);
        Box(size, Mirror(centre), color);
    }
    void Prism(const std::vector<Vector2>& outline, float z0, float z1, const Color& color) {
        mesh.Append(VehicleMeshKit::Prism(outline, z0, z1, color));
    }
    void Loft(const std::vector<Vector2>& from, float z0, const std::vector<Vector2>& to, float z1,
              const Color& color) {
        mesh.Append(VehicleMeshKit::Loft(from, z0, to, z1, color));
    }
    void CylinderZ(float radius, float length, int segments, const Vector3& centre, const Color& color) {
        mesh.Append(VehicleMeshKit::CylinderAlongZ(radius, length, segments, centre, color));
    }
    // Lifts the cylinder by half its height, so `base` is the foot of the part and not its middle.
    void Upright(float radius, float height, int segments, const Vector3& base, const Color& color) {
        mesh.Append(ProceduralMesh::Cylinder(radius, height, segments, color), base + Vector3(0, height * 0.5f, 0));
    }
    /// An arched roof from the eaves up over `z0`..`z1`.
    void Roof(float width, float eaves, float top, float z0, float z1, const Color& color) {
        // Bottom and eaves are equal, so the outline has sides of no height; AddPolygon drops them
        // and only the arch and its flat underside remain.
        Prism(VehicleMeshKit::ArchedOutline(width, eaves, eaves, top, 6), z0, z1, color);
    }
    /// A hood with chamfered top edges, standing on the deck.
    void Hood(float width, float bottom, float top, float z0, float z1, const Color& color) {
        const float h = width * 0.5f;
        // The chamfer is 0.22 unless the hood is narrower than 1.1. Then it shrinks with the
        // width, so the flat top always keeps 60 percent of it.
        const float c = std::min(0.22f, h * 0.4f);
        Prism({{-h, bottom}, {h, bottom}, {h, top - c}, {h - c, top}, {-h + c, top}, {-h, top - c}}, z0, z1, color);
    }
    /// A pane of dark glass on a face: `normal_axis` 0 for a side window (x), 2 for an end window (z).
    void Window(const Vector3& centre, float w, float h, int normal_axis) {
        // `w` runs along the wall in both cases: along Z for a side window, along X for an end
        // window. Callers put the centre slightly outside the wall so that the pane shows.
        const Vector3 size = normal_axis == 0 ? Vector3(0.04f, h, w) : Vector3(w, h, 0.04f);
        Box(size, centre, kGlass);
    }
};

/// Frame, buffer beams, buffers and couplers at both ends, and the bogie frames.
void AddRunningGear(Model& m, const LocomotiveData& s, const LocomotiveLayout& l, const Color& beam) {
    const float half = s.length * 0.5f;
    m.Box({s.width - 0.2f, 0.4f, s.length - 0.5f}, {0.0f, l.deck - 0.2f, 0.0f}, kDark);
    for (float end : {-1.0f, 1.0f}) {
        // The beam's outer face is 0.35 short of the vehicle's end. The buffers start there and
        // finish exactly at the end, which makes the length a buffer-to-buffer measure.
        m.Box({s.width - 0.3f, 0.55f, 0.2f}, {0.0f, VehicleMeshes::kCouplerHeight, end * (half - 0.45f)}, beam);
        for (float side : {-1.0f, 1.0f}) {
            m.CylinderZ(0.17f, 0.35f, 8, {side * 0.85f, VehicleMeshes::kCouplerHeight, end * (half - 0.175f)}, kSteel);
        }
        m.Box({0.24f, 0.2f, 0.3f}, {0.0f, VehicleMeshes::kCouplerHeight, end * (half - 0.2f)}, kDark);
    }
    if (s.IsSteam() || s.design == LocomotiveDesign::Shunter) {
        // Rigid frames: the plate frame runs between the wheels.
        m.Pair({0.12f, 0.7f, s.length - 1.4f}, {0.6f, l.deck - 0.55f, 0.0f}, kDark);
        return;
    }
    const int per_bogie = std::max(1, s.driven_axles / 2);
    for (float bogie : {s.bogie_offset, -s.bogie_offset}) {
        // Wheelbase plus one wheel diameter plus 0.25 at each end. Two axles of radius 0.5 give
        // 1.45 + 1.0 + 0.5 = 2.95. The axle spacing repeats the one in DrivenAxles and has to
        // follow it.
        const float span =
            static_cast<float>(per_bogie - 1) * (2.0f * s.wheel_radius + 0.45f) + 2.0f * s.wheel_radius + 0.5f;
        m.Pair({0.16f, 0.5f, span}, {1.02f, s.wheel_radius + 0.05f, bogie}, kDark);
        m.Box({2.0f, 0.28f, 0.7f}, {0.0f, std::max(l.deck - 0.5f, 2.0f * s.wheel_radius + 0.1f), bogie}, kDark);
        m.Pair({0.1f, 0.3f, 0.3f}, {1.12f, s.wheel_radius, bogie}, beam);
    }
}

void AddHandrails(Model& m, const LocomotiveData& s, const LocomotiveLayout& l, float z0, float z1) {
    const float x = s.width * 0.5f - 0.06f;
    m.Pair({0.05f, 0.05f, z1 - z0}, {x, l.deck + 0.95f, (z0 + z1) * 0.5f}, s.trim_color);
    // Posts are spread evenly at roughly 2.4: a rail of 10 rounds to four gaps of 2.5 and gets
    // five pairs. The extra 0.01 keeps the last pair when the additions overshoot a little. `z1`
    // has to lie beyond `z0`, because equal ends make a step of zero and the loop would not end.
    for (float z = z0; z <= z1 + 0.01f; z += (z1 - z0) / std::max(1.0f, std::round((z1 - z0) / 2.4f))) {
        m.Pair({0.05f, 0.95f, 0.05f}, {x, l.deck + 0.475f, z}, s.trim_color);
    }
}

/// A cab: walls to the eaves, the roof, windows all round, a band of trim.
void AddCab(Model& m, const LocomotiveData& s, const LocomotiveLayout& l, float width, bool rear_windows) {
    const float length = l.cab_front - l.cab_back;
    const float middle = (l.cab_front + l.cab_back) * 0.5f;
    const float eaves = l.cab_roof - 0.35f;
    m.Box({width, eaves - l.deck, length}, {0.0f, (eaves + l.deck) * 0.5f, middle}, s.body_color);
    // The roof starts at the top of the walls and overhangs them by 0.04 on all sides.
    m.Roof(width + 0.08f, eaves, l.cab_roof, l.cab_back - 0.04f, l.cab_front + 0.04f, s.roof_color);
    m.Box({width + 0.02f, 0.22f, length + 0.02f}, {0.0f, l.deck + 1.05f, middle}, s.trim_color);
    const float window_y = l.deck + 1.75f;
    for (float side : {-1.0f, 1.0f}) {
        m.Window({side * 0.5f * (width + 0.02f), window_y, middle + 0.25f}, std::min(1.1f, length - 0.8f), 0.7f, 0);
        // Each end window covers 0.07 to 0.43 of the width from the middle, which leaves a pillar
        // of 0.14 between the two.
        m.Window({side * width * 0.25f, window_y, l.cab_front + 0.02f}, width * 0.36f, 0.75f, 2);
        if (rear_windows) {
            m.Window({side * width * 0.25f, window_y, l.cab_back - 0.02f}, width * 0.36f, 0.75f, 2);
        }
    }
}

/// A full-width body between `z0` and `z1` with an arched roof, its side windows and a trim stripe.
void AddCarBody(Model& m, const LocomotiveData& s, const LocomotiveLayout& l, float z0, float z1) {
    const float eaves = s.height - 0.45f;
    // AddCabEnd starts from the same section, with the same eaves, roof height and six steps.
    // Changing one without the other opens a gap or a ledge at the joint.
    m.Prism(VehicleMeshKit::ArchedOutline(s.width, l.deck, eaves, s.height - 0.05f, 6), z0, z1, s.body_color);
    m.Pair({0.02f, 0.25f, z1 - z0}, {s.width * 0.5f + 0.01f, l.deck + 0.55f, (z0 + z1) * 0.5f}, s.trim_color);
    m.Box({s.width * 0.6f, 0.06f, (z1 - z0) * 0.7f}, {0.0f, s.height - 0.04f, (z0 + z1) * 0.5f}, s.roof_color);
}

/// A raked or rounded cab end from the body's section at `z0` out to `z1`, with its windscreen.
void AddCabEnd(Model& m, const LocomotiveData& s, const LocomotiveLayout& l, float z0, float z1, float rake) {
    const float eaves = s.height - 0.45f;
    const std::vector<Vector2> section = VehicleMeshKit::ArchedOutline(s.width, l.deck, eaves, s.height - 0.05f, 6);
    // The face keeps its bottom at the deck and loses height and a tenth of its width. The loft
    // between the two sections is therefore what forms the slope above the face.
    const std::vector<Vector2> face = VehicleMeshKit::Squeezed(section, 0.9f, rake, l.deck);
    m.Loft(section, z0, face, z1, s.body_color);
    // The windscreen lies on the raked face: up to the face's top it stands upright, above it leans back.
    const float direction = z1 > z0 ? 1.0f : -1.0f;
    const float roof = s.height - 0.05f;
    const float face_top = l.deck + (roof - l.deck) * rake;
    const float y = l.deck + 1.75f;
    // How far up the slope the pane's middle sits: 0 at the face's top, 1 at the roof. With height
    // 4, deck 1.25 and rake 0.62 the face ends at 2.92 and the pane is at 3.0, a share of 0.07.
    // With rake 0.72 the face reaches 3.19 and the share is clamped to 0. The floor of 0.1 avoids
    // dividing by zero when the rake is 1.
    const float share = std::clamp((y - face_top) / std::max(roof - face_top, 0.1f), 0.0f, 1.0f);
    const float at = z1 - (z1 - z0) * share;
    // The lean is measured from upright. In the first example a slope 1.3 long and 1.03 high gives
    // about 0.9 radians; a pane entirely on the upright face stays at 0.
    const float lean = y > face_top ? std::atan2(std::abs(z1 - z0), std::max(roof - face_top, 0.1f)) : 0.0f;
    MeshData screen = VehicleMeshKit::Box({s.width * 0.74f, 0.8f, 0.05f}, Vector3(0.0f), kGlass);
    // A negative turn about X tips the top towards -Z, so the sign follows the direction and both
    // ends lean inwards. The 0.04 lifts the pane off the body.
    m.mesh.Append(VehicleMeshKit::Moved(std::move(screen), {0.0f, y, at + direction * 0.04f},
                                        glm::angleAxis(-direction * lean, Vector3(1.0f, 0.0f, 0.0f))));
    m.Box({s.width * 0.9f, 0.2f, 0.06f}, {0.0f, l.deck + 0.45f, z1 + direction * 0.02f}, s.trim_color);
}

void AddPantograph(Model& m, float z, float roof) {
    // Base frame on insulators, a folded arm, the collector head.
    m.Box({1.2f, 0.12f, 1.4f}, {0.0f, roof + 0.25f, z}, kDark);
    for (float side : {-1.0f, 1.0f}) {
        // The insulators stand 0.2 high and reach just into the base frame, whose underside is at
        // 0.19 above the roof.
        m.Upright(0.07f, 0.2f, 6, {side * 0.5f, roof, z - 0.55f}, kDial);
        m.Upright(0.07f, 0.2f, 6, {side * 0.5f, roof, z + 0.55f}, kDial);
    }
    // Opposite signs tilt the arms opposite ways: the lower one rises towards the back, the upper
    // one towards the front.
    const Quaternion lower = glm::angleAxis(0.5f, Vector3(1.0f, 0.0f, 0.0f));
    const Quaternion upper = glm::angleAxis(-0.55f, Vector3(1.0f, 0.0f, 0.0f));
    m.mesh.Append(VehicleMeshKit::Moved(VehicleMeshKit::Box({0.9f, 0.06f, 1.7f}, Vector3(0.0f), kSteel),
                                        {0.0f, roof + 0.7f, z - 0.3f}, lower));
    m.mesh.Append(VehicleMeshKit::Moved(VehicleMeshKit::Box({0.6f, 0.06f, 1.6f}, Vector3(0.0f), kSteel),
                                        {0.0f, roof + 1.15f, z + 0.1f}, upper));
    m.Box({1.7f, 0.06f, 0.12f}, {0.0f, roof + 1.5f, z - 0.2f}, kDark);
}

void AddRoofEquipment(Model& m, const LocomotiveData& s, float z0, float z1) {
    // `z` is the back edge of each box, not its middle. From -1.5 to 1.5 this places two, from -2
    // to 2 three, and the last may reach past `z1`, here to 2.2.
    for (float z = z0; z < z1; z += 1.6f) {
        m.Box({0.9f, 0.25f, 1.0f}, {0.0f, s.height + 0.07f, z + 0.5f}, kDark);
        m.Upright(0.06f, 0.25f, 6, {0.6f, s.height - 0.05f, z + 0.5f}, kDial);
    }
}

void BuildShunter(Model& m, const LocomotiveData& s, const LocomotiveLayout& l) {
    AddRunningGear(m, s, l, s.trim_color);
    m.Box({s.width, 0.12f, s.length - 0.5f}, {0.0f, l.deck, 0.0f}, kDark);
    m.Hood(l.hood_width, l.deck, l.hood_top, l.cab_front, l.hood_front, s.body_color);
    m.Pair({0.03f, 0.8f, 1.4f}, {l.hood_width * 0.5f + 0.015f, l.deck + 0.9f, l.hood_front - 1.2f}, kDark);
    // The layout gives the top of the stack, so the box hangs down from it by its full height of
    // 0.5 and its foot rests on the hood.
    m.Box({0.28f, 0.5f, 0.28f}, l.exhaust - Vector3(0.0f, 0.25f, 0.0f), kDark);
    m.Window({0.0f, l.hood_top - 0.5f, l.hood_front + 0.02f}, 0.5f, 0.3f, 2);
    AddCab(m, s, l, s.width - 0.15f, true);
    AddHandrails(m, s, l, l.cab_front + 0.2f, s.length * 0.5f - 0.5f);
    // Diagonal warning stripes on the buffer beams.
    for (float end : {-1.0f, 1.0f}) {
        // Five bars at x = -1.0 to 1.0, each starting at the beam's outer face and standing 0.02
        // proud of it.
        for (int i = -2; i <= 2; ++i) {
            m.Box({0.18f, 0.5f, 0.02f},
                  {static_cast<float>(i) * 0.5f, VehicleMeshes::kCouplerHeight, end * (s.length * 0.5f - 0.34f)},
                  kDark);
        }
    }
}

void BuildHood(Model& m, const LocomotiveData& s, const LocomotiveLayout& l) {
    AddRunningGear(m, s, l, s.trim_color);
    const float half = s.length * 0.5f;
    m.Box({s.width, 0.12f, s.length - 0.5f}, {0.0f, l.deck, 0.0f}, kDark);
    // Reads the choice made in Layout back from the space ahead of the cab: 1.8 on a cab-forward
    // engine, against 6.96 on a long-hood one of length 16.
    const bool cab_forward = l.hood_front - l.cab_front < 3.0f;
    // The long hood: ahead of the cab, or behind it on a cab-forward engine, where it may stand taller.
    const float long_width = s.width * 0.62f;
    const float long_top = cab_forward ? s.height - 0.5f : l.hood_top;
    const float long_front = cab_forward ? l.cab_back : l.hood_front;
    const float long_back = cab_forward ? -half + 0.6f : l.cab_front;
    m.Hood(long_width, l.deck, long_top, long_back, long_front, s.body_color);
    if (cab_forward) {
        m.Hood(l.hood_width, l.deck, l.hood_top, l.cab_front, l.hood_front, s.body_color);
        m.Box({l.hood_width + 0.02f, 0.2f, l.hood_front - l.cab_front},
              {0.0f, l.deck + 0.6f, (l.hood_front + l.cab_front) * 0.5f}, s.trim_color);
    } else {
        // The second hood, behind the cab, is 0.35 lower than the one in front.
        m.Hood(long_width, l.deck, l.hood_top - 0.35f, -half + 0.6f, l.cab_back, s.body_color);
    }
    m.Pair({0.02f, 0.25f, long_front - long_back},
           {long_width * 0.5f + 0.01f, l.deck + 0.6f, (long_front + long_back) * 0.5f}, s.trim_color);
    m.Pair({0.03f, 0.9f, 1.8f}, {long_width * 0.5f + 0.015f, l.deck + 1.2f, long_back + 1.4f}, kDark);
    // The grille goes to the end of the long hood that is away from the cab, 1.6 from the edge.
    const float fan_z = cab_forward ? long_back + 1.6f : long_front - 1.6f;
    m.Box({long_width * 0.7f, 0.08f, 1.6f}, {0.0f, long_top + 0.04f, fan_z}, kDark);
    m.Box({0.35f, 0.3f, 0.6f}, l.exhaust - Vector3(0.0f, 0.15f, 0.0f), kDark);
    AddCab(m, s, l, s.width - 0.1f, true);
    AddHandrails(m, s, l, -half + 0.7f, half - 0.7f);
    // Fuel tank between the bogies.
    const float gap = 2.0f * s.bogie_offset - 4.0f * s.wheel_radius - 2.4f;
    if (gap > 1.0f) {
        m.Box({s.width - 0.8f, 0.75f, gap}, {0.0f, l.deck - 0.75f, 0.0f}, kDark);
    }
}

void BuildCabUnit(Model& m, const LocomotiveData& s, const LocomotiveLayout& l) {
    AddRunningGear(m, s, l, kDark);
    const float half = s.length * 0.5f;
    // The straight body stops 1.6 before each end, leaving 1.3 for the raked cab end and 0.3 for
    // buffers and beam.
    const float end = half - 1.6f;
    AddCarBody(m, s, l, -end, end);
    AddCabEnd(m, s, l, end, half - 0.3f, l.cab_rake);
    AddCabEnd(m, s, l, -end, -half + 0.3f, l.cab_rake);
    for (float side : {-1.0f, 1.0f}) {
        // The panels keep 2.5 away from the body's ends so that they stay clear of the cab side
        // windows. At length 16 they stand at -3.9, -1.7, 0.5 and 2.7.
        for (float z = -end + 2.5f; z < end - 2.5f; z += 2.2f) {
            m.Box({0.03f, 0.7f, 1.4f}, {side * (s.width * 0.5f + 0.01f), s.height - 1.25f, z}, kDark);
        }
        m.Window({side * (s.width * 0.5f + 0.01f), l.deck + 1.75f, end - 0.9f}, 1.0f, 0.65f, 0);
        m.Window({side * (s.width * 0.5f + 0.01f), l.deck + 1.75f, -end + 0.9f}, 1.0f, 0.65f, 0);
    }
    m.Box({0.8f, 0.25f, 2.0f}, l.exhaust - Vector3(0.0f, 0.13f, 0.0f), kDark);
    const float gap = 2.0f * s.bogie_offset - 4.0f * s.wheel_radius - 2.4f;
    if (gap > 1.0f) {
        m.Box({s.width - 0.8f, 0.7f, gap}, {0.0f, l.deck - 0.7f, 0.0f}, kDark);
    }
}

void BuildBoxcab(Model& m, const LocomotiveData& s, const LocomotiveLayout& l) {
    AddRunningGear(m, s, l, kDark);
    // Here `half` is the end of the body, 0.5 short of the vehicle's end, unlike in the other
    // builders. The lamps in Layout count on that face.
    const float half = s.length * 0.5f - 0.5f;
    AddCarBody(m, s, l, -half, half);
    for (float end : {-1.0f, 1.0f}) {
        for (float side : {-1.0f, 1.0f}) {
            m.Window({side * 0.6f, l.deck + 1.75f, end * (half + 0.02f)}, 0.9f, 0.75f, 2);
            m.Window({side * (s.width * 0.5f + 0.01f), l.deck + 1.75f, end * (half - 0.9f)}, 0.8f, 0.7f, 0);
        }
        m.Box({0.7f, 1.5f, 0.04f}, {0.0f, l.deck + 1.0f, end * (half + 0.02f)}, s.trim_color);
    }
    for (float side : {-1.0f, 1.0f}) {
        // `z` is the back edge of a panel 0.8 wide, so the gaps are 0.5. The last one ends at
        // least 1.6 from the body's end and misses the cab window.
        for (float z = -half + 2.4f; z < half - 2.4f; z += 1.3f) {
            m.Box({0.03f, 0.8f, 0.8f}, {side * (s.width * 0.5f + 0.01f), l.deck + 1.6f, z + 0.4f}, kDark);
        }
    }
    AddRoofEquipment(m, s, -1.5f, 1.5f);
    for (float z : l.pantographs) {
        // The insulators start at the top of the arched roof, which AddCarBody puts 0.05 below the
        // nominal height.
        AddPantograph(m, z, s.height - 0.05f);
    }
}

void BuildElectric(Model& m, const LocomotiveData& s, const LocomotiveLayout& l) {
    AddRunningGear(m, s, l, kDark);
    const float half = s.length * 0.5f;
    // The slope is 0.1 longer than on the cab unit, and the higher rake gives a taller upright
    // face. Both ends are built alike, the rear one as a loft running towards -Z.
    const float end = half - 1.7f;
    AddCarBody(m, s, l, -end, end);
    AddCabEnd(m, s, l, end, half - 0.3f, l.cab_rake);
    AddCabEnd(m, s, l, -end, -half + 0.3f, l.cab_rake);
    for (float side : {-1.0f, 1.0f}) {
        for (float z = -end + 2.2f; z < end - 2.2f; z += 1.8f) {
            m.Box({0.03f, 0.9f, 1.2f}, {side * (s.width * 0.5f + 0.01f), s.height - 1.6f, z}, kSteel);
        }
        m.Window({side * (s.width * 0.5f + 0.01f), l.deck + 1.75f, end - 0.8f}, 0.9f, 0.65f, 0);
        m.Window({side * (s.width * 0.5f + 0.01f), l.deck + 1.75f, -end + 0.8f}, 0.9f, 0.65f, 0);
    }
    // The boxes fill the middle of the roof, from -2 to 2.2. The pantographs stand a quarter of
    // the length to either side, at 4.5 on an engine of length 18.
    AddRoofEquipment(m, s, -2.0f, 2.0f);
    for (float z : l.pantographs) {
        AddPantograph(m, z, s.height - 0.05f);
    }
}

void BuildStreamliner(Model& m, const LocomotiveData& s, const LocomotiveLayout& l) {
    AddRunningGear(m, s, l, kDark);
    const float half = s.length * 0.5f;
    const float nose = 5.5f;
    // Only the front has a nose; the body runs straight to 0.4 before the rear end.
    const float body_front = half - nose;
    AddCarBody(m, s, l, -half + 0.4f, body_front);
    const float eaves = s.height - 0.45f;
    const std::vector<Vector2> section = VehicleMeshKit::ArchedOutline(s.width, l.deck, eaves, s.height - 0.05f, 6);
    // The nose narrows and drops in three stages to a rounded tip.
    const std::vector<Vector2> stage1 = VehicleMeshKit::Squeezed(section, 0.97f, 0.82f, l.deck);
    const std::vector<Vector2> stage2 = VehicleMeshKit::Squeezed(section, 0.85f, 0.5f, l.deck);
    const std::vector<Vector2> tip = VehicleMeshKit::Squeezed(section, 0.45f, 0.2f, l.deck);
    // Each stage begins with the outline the last one ended on, so there is no step between them.
    // The joints lie 1.925 and 4.125 into the nose, and the tip is 5.25 in, where Layout puts the
    // lamps 0.03 ahead of it.
    m.Loft(section, body_front, stage1, body_front + nose * 0.35f, s.body_color);
    m.Loft(stage1, body_front + nose * 0.35f, stage2, body_front + nose * 0.75f, s.body_color);
    m.Loft(stage2, body_front + nose * 0.75f, tip, half - 0.25f, s.trim_color);
    MeshData screen = VehicleMeshKit::Box({s.width * 0.72f, 0.9f, 0.05f}, Vector3(0.0f), kGlass);
    m.mesh.Append(VehicleMeshKit::Moved(std::move(screen), {0.0f, l.deck + 1.55f, body_front + nose * 0.42f},
                                        glm::angleAxis(-1.05f, Vector3(1.0f, 0.0f, 0.0f))));
    for (float side : {-1.0f, 1.0f}) {
        // The stripe covers the straight body only and stops 0.1 short of either end.
        m.Box({0.02f, 0.35f, s.length - nose - 0.6f},
              {side * (s.width * 0.5f + 0.01f), l.deck + 0.9f, (body_front - half + 0.4f) * 0.5f}, s.trim_color);
        m.Window({side * (s.width * 0.5f + 0.012f), l.deck + 1.7f, body_front - 0.5f}, 0.9f, 0.6f, 0);
        // Skirts over the bogies.
        m.Box({0.05f, 0.55f, s.length - 1.0f}, {side * (s.width * 0.5f - 0.05f), l.deck - 0.3f, 0.0f}, s.body_color);
    }
    m.Box({s.width * 0.6f, 0.35f, 4.0f}, {0.0f, s.height + 0.1f, -1.0f}, s.roof_color);
    for (float z : l.pantographs) {
        AddPantograph(m, z, s.height + 0.25f);
    }
}

/// Boiler with smokebox, chimney and dome, the cab behind it, driving-wheel splashers and side rods.
void AddSteamEngine(Model& m, const LocomotiveData& s, const LocomotiveLayout& l, float front, bool tank) {
    const float radius = 0.82f;
    // The boiler rests 0.05 above the deck, so its axis is at deck + 0.87. The interior's boiler
    // and the streamlined nose cone use that number directly.
    const float boiler_y = l.deck + radius + 0.05f;
    const float boiler_back = l.cab_front;
    const float smokebox = 1.3f;
    // Boiler and smokebox meet at `front - smokebox`. On a tender engine of length 20 `front` is
    // 9.45 and the cab front is at 0, so the boiler runs from 0 to 8.15. The smokebox is 0.04
    // wider, which hides the seam.
    m.CylinderZ(radius, front - smokebox - boiler_back, 14, {0.0f, boiler_y, (front - smokebox + boiler_back) * 0.5f},
                s.body_color);
    m.CylinderZ(radius + 0.04f, smokebox, 14, {0.0f, boiler_y, front - smokebox * 0.5f}, kSmokebox);
    for (float z : {front - smokebox - 1.2f, boiler_back + 1.0f}) {
        m.CylinderZ(radius + 0.03f, 0.12f, 14, {0.0f, boiler_y, z}, s.trim_color);
    }
    // The foot is sunk 0.1 into the round boiler so that no gap shows at its sides, and the height
    // is worked back from the layout's chimney top. Deck 1.95 and a top at 4.2 give 0.66.
    m.Upright(0.24f, l.chimney_top.y - boiler_y - radius + 0.1f, 10, {0.0f, boiler_y + radius - 0.1f, l.chimney_top.z},
              kSmokebox);
    m.Upright(0.32f, 0.12f, 10, {0.0f, l.chimney_top.y - 0.12f, l.chimney_top.z}, kSmokebox);
    m.mesh.Append(ProceduralMesh::Sphere(0.36f, 4, 10, s.trim_color),
                  {0.0f, boiler_y + radius + 0.05f, (front + boiler_back) * 0.5f});
    // The bracket is negative, so the minus sign makes the length three quarters of the boiler.
    // Centred at 0.4 of it, the tanks run from 0.025 to 0.775, starting close to the cab.
    if (tank) {
        m.Pair({0.55f, 1.35f, (boiler_back - (front - smokebox)) * -0.75f},
               {0.95f, l.deck + 0.68f, boiler_back + (front - smokebox - boiler_back) * 0.4f}, s.body_color);
    }
    m.Box({s.width, 0.1f, front - l.cab_back}, {0.0f, l.deck, (front + l.cab_back) * 0.5f}, kDark);
    AddCab(m, s, l, s.width - 0.1f, false);
    m.Box({s.width - 0.1f, l.cab_roof - l.deck - 0.4f, 0.08f},
          {0.0f, (l.cab_roof + l.deck) * 0.5f - 0.2f, l.cab_back + 0.04f}, s.body_color);
    // Side rods over the coupled wheels, at hub height.
    const std::vector<float> axles = VehicleMeshes::DrivenAxles(s);
    // A rod needs two axles to join, and the check also guards front() and back(). For axles at
    // 6.63, 4.68 and 2.73 the span is 3.9 and the rod 4.2 long. At x = 0.92 it runs outside the
    // wheels, which end at 0.83.
    if (axles.size() >= 2) {
        const float span = axles.front() - axles.back();
        m.Pair({0.06f, 0.12f, span + 0.3f}, {0.92f, s.wheel_radius, (axles.front() + axles.back()) * 0.5f}, kSteel);
        // The splashers cover the outer treads as well, with 0.1 to spare at each end: 5.9 long
        // for the same axles at wheel radius 0.9.
        m.Pair({0.3f, 0.45f, span + 2.0f * s.wheel_radius + 0.2f},
               {0.95f, l.deck - 0.15f, (axles.front() + axles.back()) * 0.5f}, s.trim_color);
    }
    m.Pair({0.35f, 0.5f, 1.0f}, {0.75f, boiler_y - 0.45f, front - smokebox + 0.2f}, kSmokebox);
}

void BuildSteamTank(Model& m, const LocomotiveData& s, const LocomotiveLayout& l) {
    AddRunningGear(m, s, l, s.trim_color);
    AddSteamEngine(m, s, l, s.length * 0.5f - 0.55f, true);
    // From the cab's back to 0.55 before the rear end. As Layout puts that cab 2.4 from the end,
    // the bunker comes to 1.85 at any length.
    const float bunker = l.cab_back - (-s.length * 0.5f + 0.55f);
    m.Box({s.width - 0.2f, 1.6f, bunker}, {0.0f, l.deck + 0.8f, l.cab_back - bunker * 0.5f}, s.body_color);
    // The coal starts 0.02 below the bunker's top and is narrower and shorter, so it looks like a
    // load inside it.
    m.Box({s.width - 0.5f, 0.2f, bunker - 0.3f}, {0.0f, l.deck + 1.68f, l.cab_back - bunker * 0.5f}, kCoal);
}

void BuildSteamTender(Model& m, const LocomotiveData& s, const LocomotiveLayout& l) {
    AddRunningGear(m, s, l, s.trim_color);
    const float half = s.length * 0.5f;
    // Chosen by the drag figure and not by a design of its own, so changing that value can change
    // the model's shape too.
    const bool streamlined = s.air_drag < 2.8f;
    AddSteamEngine(m, s, l, half - 0.55f, false);
    // The tender, on the same frame behind the cab.
    const float tender_front = l.cab_back - 0.2f;
    const float tender_back = -half + 0.5f;
    const float tender_length = tender_front - tender_back;
    m.Prism(VehicleMeshKit::ArchedOutline(s.width - 0.1f, l.deck, l.deck + 1.9f, l.deck + 2.1f, 3), tender_back,
            tender_front, s.body_color);
    // The coal takes 60 percent of the tender's length, from 2 percent to 62 percent counted from
    // the front.
    m.Box({s.width - 0.5f, 0.25f, tender_length * 0.6f}, {0.0f, l.deck + 2.1f, tender_front - tender_length * 0.32f},
          kCoal);
    m.Pair({0.02f, 0.2f, tender_length}, {s.width * 0.5f - 0.04f, l.deck + 1.3f, tender_back + tender_length * 0.5f},
           s.trim_color);
    if (streamlined) {
        // A casing over the smokebox front and skirts along the running board.
        m.mesh.Append(VehicleMeshKit::Moved(ProceduralMesh::Cone(0.95f, 1.1f, 14, s.body_color),
                                            {0.0f, l.deck + 0.87f, half - 0.3f},
                                            glm::angleAxis(1.5707963f, Vector3(1.0f, 0.0f, 0.0f))));
        m.Pair({0.06f, 0.7f, l.cab_back + half - 2.2f},
               {s.width * 0.5f - 0.05f, l.deck - 0.2f, (half - 1.6f + l.cab_back) * 0.5f}, s.body_color);
        m.Pair({0.07f, 0.18f, s.length - 1.2f}, {s.width * 0.5f - 0.02f, l.deck + 0.45f, 0.0f}, s.trim_color);
    }
}

} // namespace

MeshData VehicleMeshes::LocomotiveBodyData(const LocomotiveData& data) {
    Model model;
    const LocomotiveLayout layout = Layout(data);
    // A design without a case here would give an empty mesh, which Ensure would store like any
    // other.
    switch (data.design) {
    case LocomotiveDesign::Shunter:
        BuildShunter(model, data, layout);
        break;
    case LocomotiveDesign::Hood:
        BuildHood(model, data, layout);
        break;
    case LocomotiveDesign::Cab:
        BuildCabUnit(model, data, layout);
        break;
    case LocomotiveDesign::Boxcab:
        BuildBoxcab(model, data, layout);
        break;
    case LocomotiveDesign::Electric:
        BuildElectric(model, data, layout);
        break;
    case LocomotiveDesign::Streamliner:
        BuildStreamliner(model, data, layout);
        break;
    case LocomotiveDesign::SteamTank:
        BuildSteamTank(model, data, layout);
        break;
    case LocomotiveDesign::SteamTender:
        BuildSteamTender(model, data, layout);
        break;
    }
    // Returning a member does not move it by itself, so the move spares a copy of all the vertex
    // lists.
    return std::move(model.mesh);
}

MeshData VehicleMeshes::LocomotiveCabData(const LocomotiveData& data) {
    // What the driver sees around him with the outside model hidden: floor, desk, window frames, roof, and the
    // hood or boiler ahead.
    Model m;
    const LocomotiveLayout l = Layout(data);
    const float width = data.width - 0.2f;
    const float half_width = width * 0.5f;
    const float length = l.cab_front - l.cab_back;
    const float middle = (l.cab_front + l.cab_back) * 0.5f;
    const float sill = l.cab_sill;
    // Together with the sill this frames the view, and Layout places the driver's eye between the
    // same two heights. Deck 1.25 and roof 4 give a sill at 2.45, a lintel at 3.6 and an eye at
    // 3.14.
    const float lintel = l.cab_roof - 0.4f;
    m.Box({width, 0.08f, length}, {0.0f, l.deck + 0.04f, middle}, kDark);
    m.Box({width + 0.1f, 0.08f, length + 0.1f}, {0.0f, l.cab_roof - 0.3f, middle}, kCabInside);
    // The walls are split into a lower and an upper band, and the space between them stays open.
    // No panes are built, so nothing stands between the driver and the world but the posts.
    m.Pair({0.06f, sill - l.deck, length}, {half_width, (sill + l.deck) * 0.5f, middle}, kCabInside);
    m.Pair({0.06f, l.cab_roof - lintel, length}, {half_width, (l.cab_roof + lintel) * 0.5f - 0.15f, middle},
           kCabInside);
    m.Box({width, sill - l.deck, 0.06f}, {0.0f, (sill + l.deck) * 0.5f, l.cab_front}, kCabInside);
    m.Box({width, l.cab_roof - lintel, 0.06f}, {0.0f, (l.cab_roof + lintel) * 0.5f - 0.15f, l.cab_front}, kCabInside);
    for (float x : {-half_width + 0.05f, 0.0f, half_width - 0.05f}) {
        m.Box({0.1f, lintel - sill, 0.08f}, {x, (lintel + sill) * 0.5f, l.cab_front}, kDark);
    }
    m.Pair({0.08f, lintel - sill, 0.1f}, {half_width, (lintel + sill) * 0.5f, l.cab_back + 0.3f}, kDark);
    // The back wall is closed from the floor to the ceiling, whatever windows the outside model
    // shows there.
    m.Box({width, l.cab_roof - l.deck - 0.3f, 0.06f}, {0.0f, (l.cab_roof + l.deck) * 0.5f - 0.15f, l.cab_back},
          kCabInside);
    // The desk in front of the driver (left), with gauges and a signal lamp.
    const float desk_z = l.cab_front - 0.45f;
    m.Box({width * 0.9f, 0.95f, 0.7f}, {0.0f, l.deck + 0.5f, desk_z}, kDesk);
    m.mesh.Append(VehicleMeshKit::Moved(VehicleMeshKit::Box({width * 0.5f, 0.05f, 0.5f}, Vector3(0.0f), kDesk),
                                        {-half_width * 0.45f, l.deck + 1.05f, desk_z - 0.05f},
                                        glm::angleAxis(0.35f, Vector3(1.0f, 0.0f, 0.0f))));
    for (int i = 0; i < 3; ++i) {
        // Three dials 0.2 apart, starting at 0.7 of the half width on the left: for a half width
        // of 1.4 at -0.98, -0.78 and -0.58, around the driver's x of -0.55.
        m.mesh.Append(VehicleMeshKit::CylinderAlongZ(
            0.07f, 0.03f, 8, {-half_width * 0.7f + 0.2f * static_cast<float>(i), l.deck + 1.12f, desk_z - 0.14f},
            kDial));
    }
    m.Box({0.08f, 0.08f, 0.03f}, {-half_width * 0.1f, l.deck + 1.12f, desk_z - 0.15f}, kSignalGreen);
    m.Box({0.5f, 0.5f, 0.5f}, {-half_width * 0.45f, l.deck + 0.5f, desk_z - 1.1f}, kDesk);
    // Designs with the cab at the very front leave both hood values at 0 and add nothing.
    if (l.hood_top > 0.0f && l.hood_front > l.cab_front) {
        if (data.IsSteam()) {
            // One cylinder stands for boiler and smokebox alike. Radius and axis height repeat
            // those in AddSteamEngine, so the view from the cab agrees with the outside model only
            // while both are kept equal.
            m.CylinderZ(0.82f, l.hood_front - l.cab_front, 12,
                        {0.0f, l.deck + 0.87f, (l.hood_front + l.cab_front) * 0.5f}, data.body_color);
            m.Upright(0.24f, 0.8f, 8, {0.0f, l.deck + 1.6f, l.chimney_top.z}, kSmokebox);
        } else {
            // Uses the same measures as the hood ahead of the cab in BuildShunter and BuildHood;
            // on a cab-forward engine that is the short nose.
            m.Hood(l.hood_width, l.deck, l.hood_top, l.cab_front, l.hood_front, data.body_color);
        }
    }
    return std::move(m.mesh);
}

} // namespace rh
