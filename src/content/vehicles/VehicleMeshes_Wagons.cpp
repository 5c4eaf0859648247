/*
 * Builds the low-poly meshes of railway wagons out of boxes, prisms and cylinders, sized from a
 * WagonKind. WagonBodyData lays the underframe first and then switches on the design to one body
 * builder, each appending to the same Parts mesh. WagonBody, CoachWindows and Crowd wrap such
 * geometry in Ensure under a name made from the kind, and for the body also the colour. Coach
 * walls, glass and passengers are separate meshes that line up only because they share WindowBays
 * and WindowRows. In all of them x runs across the wagon, y up and z along it, with the origin at
 * mid-length.
 */
#include "content/vehicles/VehicleMeshKit.h"
#include "content/vehicles/VehicleMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rh {

namespace {

constexpr Color kDark{0.13f, 0.13f, 0.14f};
constexpr Color kSteel{0.42f, 0.42f, 0.44f};
constexpr Color kRoof{0.35f, 0.35f, 0.37f};
constexpr Color kLoad{0.08f, 0.08f, 0.08f};
constexpr Color kBark{0.42f, 0.28f, 0.16f};
constexpr Color kLogEnd{0.78f, 0.62f, 0.4f};
constexpr Color kSeat{0.16f, 0.22f, 0.42f};
constexpr Color kInterior{0.72f, 0.7f, 0.62f};
constexpr Color kSkin{0.85f, 0.68f, 0.55f};
// Crowd picks from this with n % 4, so the divisor there must change with the number of entries.
constexpr Color kClothes[] = {{0.7f, 0.2f, 0.2f}, {0.2f, 0.3f, 0.6f}, {0.85f, 0.8f, 0.3f}, {0.3f, 0.5f, 0.3f}};
// AddCarCarrier indexes this with paint % 5, so the divisor there must follow the number of
// entries.
constexpr Color kCarColors[] = {
    {0.8f, 0.1f, 0.1f}, {0.9f, 0.9f, 0.9f}, {0.1f, 0.2f, 0.5f}, {0.15f, 0.15f, 0.15f}, {0.6f, 0.6f, 0.62f}};
// Height of the wagon floor. The body builders measure upwards from it, so kind.height has to be
// well above 1.2 or panel heights turn negative.
constexpr float kDeck = 1.2f;
constexpr float kWagonWidth = 2.9f;

// Scales r, g and b but keeps alpha. Nothing is clamped; the calls here pass factors of at most 1,
// which keeps in-range colours in range.
Color Shade(const Color& color, float factor) {
    return {color.r * factor, color.g * factor, color.b * factor, color.a};
}

struct Parts {
    MeshData mesh;

    void Box(const Vector3& size, const Vector3& centre, const Color& color) {
        mesh.Append(VehicleMeshKit::Box(size, centre, color));
    }
    // Mirrors the box across the centre plane by negating x. With centre.x at zero both boxes
    // would coincide, so centred pieces use Box instead.
    void Pair(const Vector3& size, const Vector3& centre, const Color& color) {
        Box(size, centre, color);
        Box(size, {-centre.x, centre.y, centre.z}, color);
    }
};

// Common base for all designs. It has bogie side frames but no wheels; wheel positions come from
// WagonAxles.
void AddUnderframe(Parts& p, const WagonKind& kind) {
    const float half = kind.length * 0.5f;
    // The top face lies at kDeck - 0.18 + 0.175, or 1.195, just under the floor, so it does not
    // share a plane with geometry starting at kDeck.
    p.Box({kWagonWidth - 0.3f, 0.35f, kind.length - 0.4f}, {0.0f, kDeck - 0.18f, 0.0f}, kDark);
    for (float end : {-1.0f, 1.0f}) {
        p.Box({kWagonWidth - 0.4f, 0.45f, 0.18f}, {0.0f, VehicleMeshes::kCouplerHeight, end * (half - 0.4f)}, kDark);
        for (float side : {-1.0f, 1.0f}) {
            // Centred 0.16 inside the end with a length of 0.32, so the outer face lands exactly
            // at half the wagon length.
            p.mesh.Append(VehicleMeshKit::CylinderAlongZ(
                0.16f, 0.32f, 8, {side * 0.85f, VehicleMeshes::kCouplerHeight, end * (half - 0.16f)}, kSteel));
        }
    }
    for (float bogie : {kind.bogie_offset, -kind.bogie_offset}) {
        // The 2.6 long frame is centred on the bogie and so reaches 0.4 past the axles, which
        // WagonAxles puts 0.9 either side of the same centre.
        p.Pair({0.14f, 0.42f, 2.6f}, {1.0f, VehicleMeshes::kWagonWheelRadius + 0.05f, bogie}, kDark);
        p.Box({2.0f, 0.22f, 0.5f}, {0.0f, kDeck - 0.45f, bogie}, kDark);
    }
}

void AddBoxCar(Parts& p, const WagonKind& kind, const Color& color) {
    const float half = kind.length * 0.5f - 0.5f;
    // The body stops here and the roof prism fills the last 0.3 up to kind.height. The roof is
    // slightly wider and longer, giving a small overhang.
    const float eaves = kind.height - 0.3f;
    p.mesh.Append(
        VehicleMeshKit::Prism(VehicleMeshKit::ArchedOutline(kWagonWidth, kDeck, eaves, eaves, 2), -half, half, color));
    p.mesh.Append(
        VehicleMeshKit::Prism(VehicleMeshKit::ArchedOutline(kWagonWidth + 0.06f, eaves, eaves, kind.height, 5),
                              -half - 0.03f, half + 0.03f, kRoof));
    for (float side : {-1.0f, 1.0f}) {
        p.Box({0.04f, eaves - kDeck - 0.2f, 2.8f}, {side * (kWagonWidth * 0.5f + 0.02f), (eaves + kDeck) * 0.5f, 0.0f},
              Shade(color, 0.8f));
        for (float z = -half + 0.8f; z < half - 0.5f; z += 1.3f) {
            // The door panel covers z from -1.4 to 1.4, so ribs within 1.6 of the middle are left
            // out to keep it clear.
            if (std::abs(z) > 1.6f) {
                p.Box({0.03f, eaves - kDeck, 0.1f}, {side * (kWagonWidth * 0.5f + 0.015f), (eaves + kDeck) * 0.5f, z},
                      Shade(color, 0.7f));
            }
        }
    }
}

void AddTankCar(Parts& p, const WagonKind& kind, const Color& color) {
    // The barrel fills the space between floor and kind.height with 0.05 spare at both ends. For a
    // height of 4.2 the radius is 1.45 and the centre 2.7, so it spans 1.25 to 4.15.
    const float radius = (kind.height - kDeck) * 0.5f - 0.05f;
    const float y = kDeck + radius + 0.05f;
    const float length = kind.length - 1.6f;
    p.mesh.Append(VehicleMeshKit::CylinderAlongZ(radius, length, 14, {0.0f, y, 0.0f}, color));
    for (float end : {-1.0f, 1.0f}) {
        // The narrower end disc starts 0.005 inside the barrel, so no gap shows between the two.
        p.mesh.Append(VehicleMeshKit::CylinderAlongZ(radius * 0.8f, 0.25f, 14, {0.0f, y, end * (length * 0.5f + 0.12f)},
                                                     Shade(color, 0.85f)));
    }
    p.mesh.Append(ProceduralMesh::Cylinder(0.45f, 0.35f, 10, Shade(color, 0.85f)), {0.0f, y + radius + 0.1f, 0.0f});
    p.Pair({0.06f, 0.06f, length}, {kWagonWidth * 0.5f - 0.1f, kDeck + 0.25f, 0.0f}, kDark);
    p.Box({kWagonWidth - 0.2f, 0.08f, 1.4f}, {0.0f, kDeck + 0.04f, 0.0f}, kDark);
}

void AddHopper(Parts& p, const WagonKind& kind, const Color& color) {
    const float half = kind.length * 0.5f - 0.5f;
    const float w = kWagonWidth * 0.5f;
    // Wider at the top, sloping in towards the chutes.
    p.mesh.Append(VehicleMeshKit::Prism({{-w + 0.5f, kDeck - 0.3f},
                                         {w - 0.5f, kDeck - 0.3f},
                                         {w, kDeck + 0.6f},
                                         {w, kind.height},
                                         {-w, kind.height},
                                         {-w, kDeck + 0.6f}},
                                        -half, half, color));
    p.Box({kWagonWidth - 0.2f, 0.1f, kind.length - 1.3f}, {0.0f, kind.height - 0.1f, 0.0f}, kLoad);
    for (float z = -half + 1.2f; z < half; z += 2.0f) {
        p.Pair({0.05f, kind.height - kDeck, 0.12f}, {w + 0.025f, (kind.height + kDeck) * 0.5f + 0.1f, z},
               Shade(color, 0.7f));
    }
    for (float z : {-half * 0.5f, half * 0.5f}) {
        // The chute spans 0.5 to 1.0 in y and the hopper bottom is at 0.9, so they overlap by 0.1
        // and stay joined.
        p.Box({1.0f, 0.5f, 1.0f}, {0.0f, kDeck - 0.45f, z}, Shade(color, 0.75f));
    }
}

void AddFlatContainers(Parts& p, const WagonKind& kind, const Color& color) {
    p.Box({kWagonWidth, 0.15f, kind.length - 0.8f}, {0.0f, kDeck + 0.05f, 0.0f}, kDark);
    // One long box, or two short ones of another colour.
    const float box_height = kind.height - kDeck - 0.15f;
    const float long_box = kind.length - 1.6f;
    if (kind.length > 16.0f) {
        // The second colour is made by swapping channels of the first, so the two boxes differ
        // without another parameter. The box at positive z keeps the wagon colour.
        const Color second = Shade(Color(color.b + 0.3f, color.r * 0.8f + 0.1f, color.g * 0.6f + 0.1f), 1.0f);
        for (float z : {long_box * 0.25f, -long_box * 0.25f}) {
            const Color& c = z > 0.0f ? color : second;
            // Each box is 0.15 shorter than half the load length, which leaves a 0.15 gap in the
            // middle. A 18 long wagon has a load length of 16.4, so the boxes are 8.05 long,
            // centred at 4.1 and -4.1.
            p.Box({2.45f, box_height, long_box * 0.5f - 0.15f}, {0.0f, kDeck + 0.13f + box_height * 0.5f, z}, c);
            for (float rib = -long_box * 0.25f + 0.4f; rib < long_box * 0.25f - 0.3f; rib += 1.2f) {
                // Ribs are placed relative to the container centre z and reach 0.025 beyond its
                // side at 1.225.
                p.Pair({0.03f, box_height - 0.1f, 0.06f}, {1.235f, kDeck + 0.13f + box_height * 0.5f, z + rib},
                       Shade(c, 0.8f));
            }
        }
    } else {
        p.Box({2.45f, box_height, long_box}, {0.0f, kDeck + 0.13f + box_height * 0.5f, 0.0f}, color);
    }
}

void AddLogCar(Parts& p, const WagonKind& kind, const Color& color) {
    const float half = kind.length * 0.5f - 0.5f;
    p.Box({kWagonWidth, 0.15f, kind.length - 0.8f}, {0.0f, kDeck + 0.05f, 0.0f}, color);
    for (float z = -half + 0.4f; z <= half - 0.3f; z += (kind.length - 1.6f) / 4.0f) {
        p.Pair({0.12f, kind.height - kDeck, 0.12f}, {1.35f, (kind.height + kDeck) * 0.5f, z}, color);
    }
    const float radius = 0.32f;
    // One log fewer per row, and each row is centred, so upper logs rest over the gaps below. The
    // pile size is fixed and does not follow kind.height.
    int row_count[] = {4, 3, 2};
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < row_count[row]; ++i) {
            // Logs sit 0.656 apart, slightly over one diameter. The bottom row lies at -0.984,
            // -0.328, 0.328 and 0.984, its outer edges meeting the stakes.
            const float x = (static_cast<float>(i) - static_cast<float>(row_count[row] - 1) * 0.5f) * radius * 2.05f;
            const float y = kDeck + 0.13f + radius + static_cast<float>(row) * radius * 1.75f;
            p.mesh.Append(VehicleMeshKit::CylinderAlongZ(radius, kind.length - 1.3f, 7, {x, y, 0.0f}, kBark));
            // A thinner, paler core that is 0.05 longer than the bark, so it sticks out 0.025 at
            // either end and reads as the cut face inside a ring of bark.
            p.mesh.Append(VehicleMeshKit::CylinderAlongZ(radius * 0.9f, kind.length - 1.25f, 7, {x, y, 0.0f}, kLogEnd));
        }
    }
}

void AddCarCarrier(Parts& p, const WagonKind& kind, const Color& color) {
    const float half = kind.length * 0.5f - 0.5f;
    const float upper = kDeck + (kind.height - kDeck) * 0.5f;
    p.Box({kWagonWidth, 0.12f, kind.length - 0.8f}, {0.0f, kDeck + 0.04f, 0.0f}, color);
    p.Box({kWagonWidth, 0.12f, kind.length - 0.8f}, {0.0f, upper, 0.0f}, color);
    p.Box({kWagonWidth, 0.08f, kind.length - 0.8f}, {0.0f, kind.height - 0.04f, 0.0f}, Shade(color, 0.85f));
    // Six equal steps give seven pairs of posts. The 0.01 slack keeps the last one when rounding
    // in the repeated addition pushes z just past half.
    for (float z = -half; z <= half + 0.01f; z += (2.0f * half) / 6.0f) {
        p.Pair({0.1f, kind.height - kDeck, 0.1f}, {kWagonWidth * 0.5f - 0.05f, (kind.height + kDeck) * 0.5f, z},
               Shade(color, 0.7f));
    }
    // Runs on across both levels rather than restarting. With four cars per level, the upper one
    // begins at the fifth colour, so cars above each other differ.
    int paint = 0;
    // These are the top faces of the two floors; car heights below are offsets from them.
    for (float level : {kDeck + 0.1f, upper + 0.06f}) {
        for (float z = -half + 2.3f; z < half - 1.5f; z += 4.6f) {
            const Color& car = kCarColors[paint++ % 5];
            p.Box({1.7f, 0.55f, 4.0f}, {0.0f, level + 0.4f, z}, car);
            // The cabin sinks 0.02 into the body below it, which avoids a visible seam.
            p.Box({1.5f, 0.45f, 2.0f}, {0.0f, level + 0.88f, z - 0.2f}, Shade(car, 0.55f));
        }
    }
}

void AddGondola(Parts& p, const WagonKind& kind, const Color& color) {
    const float half = kind.length * 0.5f - 0.5f;
    const float w = kWagonWidth * 0.5f;
    p.Box({kWagonWidth, 0.15f, kind.length - 1.0f}, {0.0f, kDeck + 0.05f, 0.0f}, color);
    p.Pair({0.1f, kind.height - kDeck, kind.length - 1.0f}, {w - 0.05f, (kind.height + kDeck) * 0.5f, 0.0f}, color);
    for (float end : {-1.0f, 1.0f}) {
        p.Box({kWagonWidth, kind.height - kDeck, 0.1f}, {0.0f, (kind.height + kDeck) * 0.5f, end * half}, color);
    }
    // The load surface ends 0.15 below the rim, so the walls stand above it, and its 2.7 width
    // exactly fills the space between them.
    p.Box({kWagonWidth - 0.2f, 0.1f, kind.length - 1.2f}, {0.0f, kind.height - 0.2f, 0.0f}, kLoad);
    for (float z = -half + 1.0f; z < half; z += 1.5f) {
        p.Pair({0.04f, kind.height - kDeck - 0.1f, 0.12f}, {w + 0.02f, (kind.height + kDeck) * 0.5f, z},
               Shade(color, 0.7f));
    }
}

/// Window bays along a coach: the pane centres in z.
std::vector<float> WindowBays(const WagonKind& kind) {
    std::vector<float> bays;
    // Keeps 2.3 at each end free of windows for the doors. The length must be clearly over 4.6,
    // otherwise the bays collapse or run backwards.
    const float usable = kind.length - 4.6f;
    // Rounding down keeps bays at least 1.9 wide unless the minimum of three applies. A length of
    // 20 leaves 15.4 usable, hence 8 bays of 1.925, the first centred at -6.7375.
    const int count = std::max(3, static_cast<int>(usable / 1.9f));
    for (int i = 0; i < count; ++i) {
        bays.push_back(-usable * 0.5f + usable * (static_cast<float>(i) + 0.5f) / static_cast<float>(count));
    }
    return bays;
}

/// Window rows of a coach: the sill and lintel heights of each deck.
std::vector<std::pair<float, float>> WindowRows(const WagonKind& kind) {
    if (kind.design == WagonDesign::DoubleDeck) {
        // Rows must stay ordered from bottom to top, because AddCoach fills the wall from one
        // lintel up to the next sill.
        return {{kDeck + 0.25f, kDeck + 1.15f}, {kDeck + 1.95f, kDeck + 2.8f}};
    }
    return {{kDeck + 0.95f, kDeck + 1.9f}};
}

// Assembles the coach shell with real openings, leaving the glass to CoachWindows and the
// travellers to Crowd. The height must exceed the top lintel by more than 0.4, or the wall strip
// under the eaves has no positive height.
void AddCoach(Parts& p, const WagonKind& kind, const Color& color) {
    const float half = kind.length * 0.5f - 0.45f;
    const float w = kWagonWidth * 0.5f;
    const float eaves = kind.height - 0.4f;
    const std::vector<float> bays = WindowBays(kind);
    const float bay = bays.size() > 1 ? bays[1] - bays[0] : 1.9f;
    // Leaves a 0.35 pillar between neighbouring windows. CoachWindows repeats this formula, so a
    // change here has to be made there too or the glass no longer fits.
    const float pane = bay - 0.35f;
    // Side walls are built around the window openings, so the seats and the people show through the glass.
    float last_top = kDeck;
    for (const auto& [sill, lintel] : WindowRows(kind)) {
        p.Pair({0.08f, sill - last_top, kind.length - 0.9f}, {w - 0.04f, (sill + last_top) * 0.5f, 0.0f}, color);
        // One more pillar than there are windows: the first starts at the rear end of the shell
        // and the last runs to the front end. For a length of 20 the first covers -9.55 to -7.525.
        for (std::size_t i = 0; i <= bays.size(); ++i) {
            const float z0 = i == 0 ? -half : bays[i - 1] + pane * 0.5f;
            const float z1 = i == bays.size() ? half : bays[i] - pane * 0.5f;
            p.Pair({0.08f, lintel - sill, z1 - z0}, {w - 0.04f, (sill + lintel) * 0.5f, (z0 + z1) * 0.5f}, color);
        }
        last_top = lintel;
    }
    // Closes the wall between the highest lintel and the eaves, so it has to follow the loop.
    p.Pair({0.08f, eaves - last_top, kind.length - 0.9f}, {w - 0.04f, (eaves + last_top) * 0.5f, 0.0f}, color);
    p.mesh.Append(
        VehicleMeshKit::Prism(VehicleMeshKit::ArchedOutline(kWagonWidth + 0.04f, eaves, eaves, kind.height, 6),
                              -half - 0.02f, half + 0.02f, kRoof));
    p.Box({kWagonWidth - 0.1f, 0.1f, kind.length - 0.9f}, {0.0f, kDeck + 0.05f, 0.0f}, kInterior);
    for (float end : {-1.0f, 1.0f}) {
        p.Box({kWagonWidth, eaves - kDeck, 0.1f}, {0.0f, (eaves + kDeck) * 0.5f, end * half}, color);
        p.Box({1.1f, 2.2f, 0.3f}, {0.0f, kDeck + 1.1f, end * (half + 0.15f)}, kDark);
        for (float side : {-1.0f, 1.0f}) {
            p.Box({0.05f, 2.0f, 0.9f}, {side * (w + 0.01f), kDeck + 1.0f, end * (half - 0.8f)}, Shade(color, 0.75f));
        }
    }
    // Placed on solid wall: below the sill on a single deck, between the two window rows on a
    // double deck.
    const float stripe = kind.design == WagonDesign::DoubleDeck ? kDeck + 1.55f : kDeck + 0.7f;
    p.Pair({0.02f, 0.18f, kind.length - 0.9f}, {w + 0.01f, stripe, 0.0f}, Shade(color, 0.55f));
    for (const auto& row : WindowRows(kind)) {
        const float sill = row.first;
        // The seat backs show through the windows as one row along each side.
        p.Pair({0.5f, 0.8f, kind.length - 4.4f}, {w - 0.55f, sill - 0.05f, 0.0f}, kSeat);
    }
}

} // namespace

// Returns the z of each axle, two per bogie. An offset of 6 gives 6.9, 5.1, -5.1 and -6.9.
std::vector<float> VehicleMeshes::WagonAxles(const WagonKind& kind) {
    std::vector<float> axles;
    for (float bogie : {kind.bogie_offset, -kind.bogie_offset}) {
        axles.push_back(bogie + 0.9f);
        axles.push_back(bogie - 0.9f);
    }
    return axles;
}

std::string VehicleMeshes::WagonBody(const WagonKind& kind, const Color& color) {
    char name[96];
    // Colour is part of the name, since it is baked into the mesh. Components should lie in 0 to 1
    // and are truncated, so {0.8, 0.1, 0.1} becomes cc1919; alpha is not included. The buffer
    // leaves 78 characters for kind.name before colour digits are cut off.
    std::snprintf(name, sizeof name, "veh_wagon_%s_%02x%02x%02x", kind.name.c_str(), static_cast<int>(color.r * 255.0f),
                  static_cast<int>(color.g * 255.0f), static_cast<int>(color.b * 255.0f));
    // The lambda refers to kind rather than copying it, so it must run while the caller's kind is
    // still alive.
    return Ensure(name, [&kind, color] { return WagonBodyData(kind, color); });
}

MeshData VehicleMeshes::WagonBodyData(const WagonKind& kind, const Color& color) {
    Parts p;
    AddUnderframe(p, kind);
    // A design without a case would yield the bare underframe. Coach and DoubleDeck share a
    // builder, which tells them apart through WindowRows and the stripe height.
    switch (kind.design) {
    case WagonDesign::BoxCar:
        AddBoxCar(p, kind, color);
        break;
    case WagonDesign::TankCar:
        AddTankCar(p, kind, color);
        break;
    case WagonDesign::Hopper:
        AddHopper(p, kind, color);
        break;
    case WagonDesign::FlatContainers:
        AddFlatContainers(p, kind, color);
        break;
    case WagonDesign::LogCar:
        AddLogCar(p, kind, color);
        break;
    case WagonDesign::CarCarrier:
        AddCarCarrier(p, kind, color);
        break;
    case WagonDesign::Gondola:
        AddGondola(p, kind, color);
        break;
    case WagonDesign::Coach:
    case WagonDesign::DoubleDeck:
        AddCoach(p, kind, color);
        break;
    }
    // A member of a local is not moved implicitly on return; without std::move the whole mesh
    // would be copied.
    return std::move(p.mesh);
}

std::string VehicleMeshes::CoachWindows(const WagonKind& kind) {
    // The panes depend on the kind alone, so the name carries no colour and differently painted
    // coaches ask for the same one.
    return Ensure("veh_coach_windows_" + kind.name, [&kind] {
        Parts p;
        const std::vector<float> bays = WindowBays(kind);
        const float pane = (bays.size() > 1 ? bays[1] - bays[0] : 1.9f) - 0.35f;
        for (const auto& [sill, lintel] : WindowRows(kind)) {
            for (float z : bays) {
                for (float side : {-1.0f, 1.0f}) {
                    // Lies 0.03 inside the outer face, within the 0.08 thick wall, so the pane
                    // looks recessed and does not share a plane with the wall.
                    const float x = side * (kWagonWidth * 0.5f - 0.03f);
                    const float z0 = z - pane * 0.5f;
                    const float z1 = z + pane * 0.5f;
                    VehicleMeshKit::AddPolygon(p.mesh, {{x, sill, z0}, {x, sill, z1}, {x, lintel, z1}, {x, lintel, z0}},
                                               {side, 0.0f, 0.0f}, Color::White());
                }
            }
        }
        return std::move(p.mesh);
    });
}

std::string VehicleMeshes::Crowd(const WagonKind& kind) {
    return Ensure("veh_crowd_" + kind.name, [&kind] {
        // Travellers on the window seats, one in most bays, on either side.
        Parts p;
        int n = 0;
        for (const auto& row : WindowRows(kind)) {
            const float sill = row.first;
            for (float z : WindowBays(kind)) {
                for (float side : {-1.0f, 1.0f}) {
                    // Leaves every third seat empty. Counting goes side by side, bay by bay and on
                    // into the next row, so three bays hold two, one and one travellers, and no
                    // bay is empty.
                    if (++n % 3 == 0) {
                        continue;
                    }
                    const float x = side * (kWagonWidth * 0.5f - 0.55f);
                    // Body and head sit relative to the sill, so the same offsets serve both
                    // decks. n also advances on empty seats, which varies the order of the
                    // clothes.
                    p.Box({0.42f, 0.55f, 0.28f}, {x, sill + 0.45f, z - 0.45f}, kClothes[n % 4]);
                    p.Box({0.22f, 0.26f, 0.22f}, {x, sill + 0.88f, z - 0.45f}, kSkin);
                }
            }
        }
        return std::move(p.mesh);
    });
}

} // namespace rh
