#include "content/traffic/MeshShapes.h"
#include "content/traffic/PropMeshes.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace rh {

using namespace mesh_shapes;

namespace {

constexpr Color kWhite = Color::White();
constexpr Color kGlass{0.12f, 0.16f, 0.2f};
constexpr Color kRubber{0.14f, 0.14f, 0.15f};
constexpr Color kBlack{0.05f, 0.05f, 0.06f};
constexpr Color kHeadLens{0.86f, 0.88f, 0.9f};
constexpr Color kTailLens{0.5f, 0.06f, 0.05f};
constexpr Color kAmberLens{0.75f, 0.45f, 0.08f};
constexpr Color kPlate{0.95f, 0.95f, 0.9f};

// The outline pieces of a car in its own frame: z of a station measured from the front bumper.
struct CarFrame {
    const CarFigure& car;
    float half_length() const { return car.length * 0.5f; }
    float half_width() const { return car.width * 0.5f; }
    float Z(float station) const { return half_length() - station; }
    bool Boxy() const { return car.style == CarStyle::Van || car.style == CarStyle::Minibus; }
    // The greenhouse is narrower at the roof than at the belt, less so on boxy bodies.
    float CabinBottomHalf() const { return half_width() - 0.05f; }
    float CabinTopHalf() const { return half_width() - (Boxy() ? 0.1f : 0.2f); }
};

// The body below the windows, as seen from the side: nose, bonnet, waist, boot, tail, underside.
std::vector<Vector2> LowerOutline(const CarFrame& f) {
    const CarFigure& c = f.car;
    const float l = f.half_length();
    const float top = c.belt + 0.03f;
    std::vector<Vector2> outline = {{l - 0.25f, c.ride}, {l, c.ride + 0.12f}, {l, c.belt - 0.14f}};
    // Points along the top from the nose back; one that would not move rearwards is left out, so the outline
    // stays convex whatever the stations.
    const std::vector<Vector2> top_chain = {
        {l - 0.3f, c.belt}, {f.Z(c.hood), top}, {f.Z(c.deck), top}, {-l + 0.2f, c.belt}};
    for (const Vector2& p : top_chain) {
        if (p.x < outline.back().x - 0.05f) {
            outline.push_back(p);
        }
    }
    outline.push_back({-l, c.belt - 0.12f});
    outline.push_back({-l, c.ride + 0.12f});
    outline.push_back({-l + 0.25f, c.ride});
    return outline;
}

struct Cabin {
    // Belt front, roof front, roof back, belt back, each in (z, y).
    Vector2 a;
    Vector2 b;
    Vector2 c;
    Vector2 d;
};

Cabin CabinOf(const CarFrame& f) {
    const CarFigure& car = f.car;
    const float belt = car.belt + 0.03f;
    return {{f.Z(car.hood), belt},
            {f.Z(car.roof_front), car.height},
            {f.Z(car.roof_back), car.height},
            {std::max(f.Z(car.deck), -f.half_length() + 0.02f), belt}};
}

// The cabin's half width at height y.
float CabinHalfAt(const CarFrame& f, const Cabin& cabin, float y) {
    const float t = (y - cabin.a.y) / std::max(cabin.b.y - cabin.a.y, 1e-3f);
    return f.CabinBottomHalf() + (f.CabinTopHalf() - f.CabinBottomHalf()) * t;
}

Vector2 Along(const Vector2& from, const Vector2& to, float y) {
    const float t = (y - from.y) / std::max(to.y - from.y, 1e-3f);
    return from + (to - from) * t;
}

// A side window pane between fractions u0 and u1 of the way from the windscreen pillar to the rear one.
std::vector<Vector3> SidePane(const CarFrame& f, const Cabin& cabin, float side, float u0, float u1) {
    const float y0 = cabin.a.y + 0.08f;
    const float y1 = cabin.b.y - 0.07f;
    std::vector<Vector3> pane;
    const float front0 = Along(cabin.a, cabin.b, y0).x;
    const float front1 = Along(cabin.a, cabin.b, y1).x;
    const float back0 = Along(cabin.d, cabin.c, y0).x;
    const float back1 = Along(cabin.d, cabin.c, y1).x;
    const auto at = [&](float front, float back, float u, float y) {
        const float z = front + (back - front) * u;
        return Vector3(side * (CabinHalfAt(f, cabin, y) + 0.015f), y, z);
    };
    pane.push_back(at(front0, back0, u0, y0));
    pane.push_back(at(front1, back1, u0, y1));
    pane.push_back(at(front1, back1, u1, y1));
    pane.push_back(at(front0, back0, u1, y0));
    return pane;
}

// The pane fractions of each side: cargo vans have windows only by the driver, buses a row of them.
std::vector<std::pair<float, float>> SidePanes(const CarFigure& car) {
    switch (car.style) {
    case CarStyle::Van:
        return {{0.03f, 0.2f}};
    case CarStyle::Minibus:
        return {{0.03f, 0.2f}, {0.25f, 0.48f}, {0.52f, 0.74f}, {0.78f, 0.97f}};
    case CarStyle::Pickup:
        return {{0.06f, 0.94f}};
    case CarStyle::Coupe:
        return {{0.06f, 0.9f}};
    default:
        return {{0.05f, 0.47f}, {0.53f, 0.94f}};
    }
}

// A window on an inclined end of the cabin, from belt edge p to roof edge q, pushed out along `out`.
std::vector<Vector3> EndWindow(const CarFrame& f, const Cabin& cabin, const Vector2& p, const Vector2& q,
                               const Vector3& out) {
    const float y0 = p.y + 0.06f;
    const float y1 = q.y - 0.06f;
    const Vector2 low = Along(p, q, y0);
    const Vector2 high = Along(p, q, y1);
    const float w0 = CabinHalfAt(f, cabin, y0) - 0.08f;
    const float w1 = CabinHalfAt(f, cabin, y1) - 0.08f;
    const float lift = 0.015f;
    return {Vector3(-w0, low.y, low.x) + out * lift, Vector3(w0, low.y, low.x) + out * lift,
            Vector3(w1, high.y, high.x) + out * lift, Vector3(-w1, high.y, high.x) + out * lift};
}

Vector3 EndNormal(const Vector2& p, const Vector2& q, float towards_z) {
    const Vector2 e = glm::normalize(q - p);
    Vector3 n(0.0f, -e.x, e.y);
    if (n.z * towards_z < 0.0f) {
        n = -n;
    }
    return n;
}

void AddExtras(MeshData& trim, const CarFrame& f) {
    const CarFigure& car = f.car;
    const float hw = f.half_width();
    const float l = f.half_length();
    const float roof_mid = f.Z((car.roof_front + car.roof_back) * 0.5f);
    const float roof_length = car.roof_back - car.roof_front;
    switch (car.style) {
    case CarStyle::Taxi:
        trim.Append(BoxAt(Vector3(0.0f, car.height + 0.09f, roof_mid), Vector3(0.62f, 0.18f, 0.26f),
                          Color(0.98f, 0.84f, 0.1f)));
        trim.Append(BoxAt(Vector3(0.0f, car.height + 0.09f, roof_mid), Vector3(0.5f, 0.08f, 0.28f), kBlack));
        break;
    case CarStyle::Suv:
        for (float side : {-1.0f, 1.0f}) {
            trim.Append(BoxAt(Vector3(side * (f.CabinTopHalf() - 0.1f), car.height + 0.05f, roof_mid),
                              Vector3(0.05f, 0.06f, roof_length * 0.9f), kBlack));
        }
        // The spare wheel on the tailgate.
        trim.Append(CylinderZ(Vector3(0.0f, car.belt - 0.05f, -l - 0.12f), car.wheel_radius, 0.22f, 10, kRubber));
        break;
    case CarStyle::Pickup: {
        const float bed = car.length - car.deck - 0.15f;
        trim.Append(BoxAt(Vector3(0.0f, car.belt + 0.04f, f.Z(car.deck) - bed * 0.5f - 0.05f),
                          Vector3(car.width - 0.16f, 0.02f, bed), kBlack));
        break;
    }
    case CarStyle::Coupe:
        trim.Append(BoxAt(Vector3(0.0f, car.belt + 0.2f, -l + 0.2f), Vector3(car.width - 0.2f, 0.04f, 0.26f), kBlack));
        for (float side : {-1.0f, 1.0f}) {
            trim.Append(
                BoxAt(Vector3(side * (hw - 0.3f), car.belt + 0.11f, -l + 0.2f), Vector3(0.05f, 0.16f, 0.08f), kBlack));
        }
        break;
    default:
        break;
    }
}

} // namespace

MeshData PropMeshes::CarPaint(const CarFigure& car) {
    const CarFrame f{car};
    MeshData paint = SideProfile(LowerOutline(f), f.half_width(), kWhite);
    const Cabin cabin = CabinOf(f);
    paint.Append(SideProfile({cabin.a, cabin.b, cabin.c, cabin.d},
                             {f.CabinBottomHalf(), f.CabinTopHalf(), f.CabinTopHalf(), f.CabinBottomHalf()}, kWhite));
    if (car.style == CarStyle::Pickup) {
        // The bed's side walls and tailgate stand above the body behind the cab.
        const float bed = car.length - car.deck - 0.05f;
        const float bed_z = f.Z(car.deck) - bed * 0.5f;
        for (float side : {-1.0f, 1.0f}) {
            paint.Append(BoxAt(Vector3(side * (f.half_width() - 0.04f), car.belt + 0.12f, bed_z),
                               Vector3(0.08f, 0.18f, bed), kWhite));
        }
        paint.Append(
            BoxAt(Vector3(0.0f, car.belt + 0.12f, -f.half_length() + 0.04f), Vector3(car.width, 0.18f, 0.08f), kWhite));
    }
    return paint;
}

MeshData PropMeshes::CarTrim(const CarFigure& car) {
    const CarFrame f{car};
    const Cabin cabin = CabinOf(f);
    const float hw = f.half_width();
    const float l = f.half_length();
    const Vector3 centre(0.0f, (car.belt + car.height) * 0.5f, (cabin.a.x + cabin.d.x) * 0.5f);
    MeshData trim;

    // Glass: the side panes, the windscreen and the rear window.
    for (float side : {-1.0f, 1.0f}) {
        for (const auto& [u0, u1] : SidePanes(car)) {
            AddFace(trim, SidePane(f, cabin, side, u0, u1), kGlass, centre);
        }
    }
    const Vector3 front_normal = EndNormal(cabin.a, cabin.b, 1.0f);
    AddFace(trim, EndWindow(f, cabin, cabin.a, cabin.b, front_normal), kGlass, centre);
    if (car.style != CarStyle::Van) {
        const Vector3 rear_normal = EndNormal(cabin.d, cabin.c, -1.0f);
        AddFace(trim, EndWindow(f, cabin, cabin.d, cabin.c, rear_normal), kGlass, centre);
    }

    // Bumpers, grille, plates, the dark underside and the mirrors.
    const float bumper_y = car.ride + 0.2f;
    trim.Append(BoxAt(Vector3(0.0f, bumper_y, l - 0.04f), Vector3(car.width + 0.04f, 0.2f, 0.16f), kRubber));
    trim.Append(BoxAt(Vector3(0.0f, bumper_y, -l + 0.04f), Vector3(car.width + 0.04f, 0.2f, 0.16f), kRubber));
    const float grille_y = (bumper_y + car.belt - 0.14f) * 0.5f + 0.05f;
    trim.Append(BoxAt(Vector3(0.0f, grille_y, l + 0.01f), Vector3(car.width * 0.45f, 0.14f, 0.04f), kBlack));
    trim.Append(BoxAt(Vector3(0.0f, bumper_y, l + 0.05f), Vector3(0.48f, 0.11f, 0.02f), kPlate));
    trim.Append(BoxAt(Vector3(0.0f, car.ride + 0.45f, -l - 0.01f), Vector3(0.48f, 0.11f, 0.02f), kPlate));
    trim.Append(
        BoxAt(Vector3(0.0f, car.ride + 0.04f, 0.0f), Vector3(car.width - 0.2f, 0.08f, car.length - 0.7f), kBlack));
    for (float side : {-1.0f, 1.0f}) {
        trim.Append(BoxAt(Vector3(side * (hw + 0.06f), car.belt + 0.13f, cabin.a.x - 0.12f),
                          Vector3(0.12f, 0.1f, 0.08f), kBlack));
    }

    // Dark wheel arches on the body sides, so the wheels read against them.
    for (float side : {-1.0f, 1.0f}) {
        for (float axle : {car.wheelbase * 0.5f, -car.wheelbase * 0.5f}) {
            const float r = car.wheel_radius;
            const float top = std::min(r * 2.15f, car.belt - 0.08f);
            trim.Append(BoxAt(Vector3(side * (hw + 0.004f), (car.ride + top) * 0.5f, axle),
                              Vector3(0.01f, top - car.ride, r * 2.3f), kBlack));
        }
    }

    // The lamp lenses as they look switched off; the lamps themselves light over them.
    const float lamp_y = car.belt - 0.22f;
    for (float side : {-1.0f, 1.0f}) {
        trim.Append(BoxAt(Vector3(side * (hw - 0.3f), lamp_y, l + 0.01f), Vector3(0.34f, 0.12f, 0.03f), kHeadLens));
        trim.Append(BoxAt(Vector3(side * (hw - 0.08f), lamp_y, l - 0.02f), Vector3(0.1f, 0.1f, 0.06f), kAmberLens));
        trim.Append(BoxAt(Vector3(side * (hw - 0.22f), lamp_y, -l - 0.01f), Vector3(0.3f, 0.14f, 0.03f), kTailLens));
    }
    AddExtras(trim, f);
    return trim;
}

MeshData PropMeshes::ScooterBody(const BikeFigure& bike) {
    const float r = bike.wheel_radius;
    const float half_base = bike.wheelbase * 0.5f;
    MeshData body;
    // The rear body over the engine and the rear wheel, the footboard, the leg shield and the steering column.
    body.Append(SideProfile({{-half_base - r * 0.9f, r + 0.25f},
                             {-half_base - r * 0.5f, r + 0.55f},
                             {-0.05f, r + 0.5f},
                             {0.0f, r + 0.15f},
                             {-half_base + 0.2f, r - 0.05f}},
                            0.17f, bike.paint));
    body.Append(BoxAt(Vector3(0.0f, r * 0.55f + 0.05f, 0.15f), Vector3(0.3f, 0.06f, 0.6f), kRubber));
    body.Append(SideProfile({{half_base - 0.35f, r * 0.55f},
                             {half_base - 0.2f, r * 0.55f},
                             {half_base - 0.02f, r + 0.75f},
                             {half_base - 0.16f, r + 0.8f}},
                            0.2f, bike.paint));
    body.Append(BoxAt(Vector3(0.0f, r + 0.9f, half_base - 0.1f), Vector3(0.62f, 0.04f, 0.05f), kBlack));
    body.Append(BoxAt(Vector3(0.0f, r + 0.62f, -half_base * 0.45f), Vector3(0.3f, 0.1f, 0.6f), kBlack));
    body.Append(BoxAt(Vector3(0.0f, r + 0.7f, half_base + 0.01f), Vector3(0.16f, 0.1f, 0.04f), kHeadLens));
    body.Append(BoxAt(Vector3(0.0f, r + 0.5f, -half_base - r * 0.85f), Vector3(0.14f, 0.07f, 0.03f), kTailLens));
    // The front fork down to the axle.
    body.Append(BoxAt(Vector3(0.0f, r + 0.05f, half_base - 0.02f), Vector3(0.12f, 0.5f, 0.06f), kRubber));
    return body;
}

} // namespace rh
