#include "content/traffic/PropMeshes.h"

#include "content/traffic/MeshShapes.h"
#include "platform/render/MeshLibrary.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <map>
#include <mutex>
#include <string>

namespace rh {

using namespace mesh_shapes;

namespace {

constexpr float kTau = 6.283185307179586f;

// An arrow lying in the (lateral, forward) plane, pointing +Z, `thickness` thick along Y.
MeshData FlatArrow(float length, float shaft_width, float head_width, float head_length, float thickness,
                   const Color& color) {
    // The shaft and the head are each convex; they are drawn in (z, y) and laid flat by a quarter turn about Z.
    const float half = length * 0.5f;
    const float neck = half - head_length;
    MeshData arrow = SideProfile({{-half, -shaft_width * 0.5f},
                                  {neck, -shaft_width * 0.5f},
                                  {neck, shaft_width * 0.5f},
                                  {-half, shaft_width * 0.5f}},
                                 thickness * 0.5f, color);
    arrow.Append(
        SideProfile({{neck, -head_width * 0.5f}, {half, 0.0f}, {neck, head_width * 0.5f}}, thickness * 0.5f, color));
    const Quaternion lay = glm::angleAxis(glm::radians(-90.0f), Vector3(0.0f, 0.0f, 1.0f));
    return Moved(std::move(arrow), lay, Vector3(0.0f));
}

} // namespace

std::string PropMeshes::Use(const std::string& name, const std::function<MeshData()>& build) {
    MeshLibrary& library = MeshLibrary::Get();
    if (!library.HasMesh(name)) {
        library.AddMesh(name, build());
    }
    return name;
}

std::shared_ptr<Material> PropMeshes::SharedMaterial(const std::string& name, const Color& tint,
                                                     const std::string& shader) {
    // Shared by every engine of the process, as a template's materials are; content builds them on one thread,
    // the lock only guards tests that run engines side by side.
    static std::mutex guard;
    static std::map<std::string, std::shared_ptr<Material>> materials;
    const std::lock_guard<std::mutex> lock(guard);
    std::shared_ptr<Material>& material = materials[name];
    if (!material) {
        material = std::make_shared<Material>(name, shader);
        material->SetColor(tint);
    }
    return material;
}

std::shared_ptr<Material> PropMeshes::Tint(const Color& color, const std::string& shader) {
    // Named by the colour in thousandths, so equal tints share one material and one draw batch.
    const auto channel = [](float value) { return std::to_string(static_cast<int>(std::lround(value * 1000.0f))); };
    const std::string name = "tint_" + shader + "_" + channel(color.r) + "_" + channel(color.g) + "_" +
                             channel(color.b) + "_" + channel(color.a);
    return SharedMaterial(name, color, shader);
}

MeshData PropMeshes::Wheel() {
    const Color tyre(0.09f, 0.09f, 0.1f);
    const Color rim(0.72f, 0.74f, 0.78f);
    MeshData wheel = CylinderX(Vector3(0.0f), 1.0f, 0.6f, 10, tyre);
    wheel.Append(CylinderX(Vector3(0.0f), 0.62f, 0.64f, 6, rim));
    // A hub bolt pattern would be lost at this size; a darker centre reads as the hub.
    wheel.Append(CylinderX(Vector3(0.0f), 0.22f, 0.68f, 6, Color(0.3f, 0.3f, 0.32f)));
    return wheel;
}

MeshData PropMeshes::Lamp() {
    return ProceduralMesh::Box(Vector3(1.0f, 1.0f, 0.2f));
}

MeshData PropMeshes::Shadow() {
    MeshData patch;
    AddFace(patch, {{-0.5f, 0.02f, -0.5f}, {0.5f, 0.02f, -0.5f}, {0.5f, 0.02f, 0.5f}, {-0.5f, 0.02f, 0.5f}},
            Color(0.0f, 0.0f, 0.0f, 1.0f), Vector3(0.0f, -1.0f, 0.0f));
    return patch;
}

MeshData PropMeshes::TutorialArrow() {
    MeshData arrow = FlatArrow(0.3f, 0.06f, 0.16f, 0.12f, 0.03f, Color(1.0f, 0.78f, 0.1f));
    // A darker rim below keeps the arrow readable against a bright sky.
    arrow.Append(FlatArrow(0.32f, 0.075f, 0.18f, 0.13f, 0.01f, Color(0.55f, 0.3f, 0.02f)), Vector3(0.0f, -0.02f, 0.0f));
    for (Vector3& p : arrow.positions) {
        p.y += 0.15f;
    }
    return arrow;
}

MeshData PropMeshes::DownArrow() {
    // Two crossed flat arrows, so it reads from every side as it turns.
    const Color yellow(1.0f, 0.82f, 0.12f);
    MeshData one = FlatArrow(3.0f, 0.5f, 1.4f, 1.1f, 0.18f, yellow);
    // Stand it up pointing down: forward (+Z) becomes -Y.
    const Quaternion stand = glm::angleAxis(glm::radians(90.0f), Vector3(1.0f, 0.0f, 0.0f));
    MeshData arrow = Moved(one, stand, Vector3(0.0f, 1.5f, 0.0f));
    const Quaternion crossed = glm::angleAxis(glm::radians(90.0f), Vector3(0.0f, 1.0f, 0.0f)) * stand;
    arrow.Append(Moved(std::move(one), crossed, Vector3(0.0f, 1.5f, 0.0f)));
    return arrow;
}

MeshData PropMeshes::GroundRing(float radius, float width, int segments) {
    MeshData ring;
    const Color color(1.0f, 0.85f, 0.2f);
    const float inner = radius - width * 0.5f;
    const float outer = radius + width * 0.5f;
    for (int i = 0; i < segments; ++i) {
        const float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vector3 d0(std::sin(a0), 0.0f, std::cos(a0));
        const Vector3 d1(std::sin(a1), 0.0f, std::cos(a1));
        const Vector3 lift(0.0f, 0.06f, 0.0f);
        AddFace(ring, {d0 * inner + lift, d0 * outer + lift, d1 * outer + lift, d1 * inner + lift}, color,
                Vector3(0.0f, -1.0f, 0.0f));
    }
    return ring;
}

MeshData PropMeshes::StopGate(float span, float height, const Color& board) {
    const Color post(0.55f, 0.57f, 0.6f);
    const Color stripe(0.95f, 0.95f, 0.92f);
    MeshData gate;
    for (float side : {-1.0f, 1.0f}) {
        gate.Append(BoxAt(Vector3(side * span * 0.5f, height * 0.5f, 0.0f), Vector3(0.2f, height, 0.2f), post));
    }
    gate.Append(BoxAt(Vector3(0.0f, height - 0.4f, 0.0f), Vector3(span + 0.4f, 0.8f, 0.12f), board));
    gate.Append(BoxAt(Vector3(0.0f, height - 0.4f, 0.07f), Vector3(span * 0.7f, 0.16f, 0.02f), stripe));
    gate.Append(BoxAt(Vector3(0.0f, height - 0.4f, -0.07f), Vector3(span * 0.7f, 0.16f, 0.02f), stripe));
    return gate;
}

} // namespace rh
