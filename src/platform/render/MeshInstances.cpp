/*
 * Turns single placements of one mesh into a sparse grid of world squares that can be drawn square
 * by square. Each added place becomes a model matrix and a world box, and the box's centre picks
 * the square, which is created on first use and grows to enclose its boxes. Enabling and disabling
 * only list or delist the component and mark the render world's static content as changed.
 */
#include "platform/render/MeshInstances.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Frustum.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/RenderWorld.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace rh {

void MeshInstances::Add(const Vector3& position, float yaw_degrees, float scale) {
    Add(position, Vector3(0.0f, yaw_degrees, 0.0f), scale);
}

void MeshInstances::Add(const Vector3& position, const Vector3& euler_degrees, float scale) {
    // Looked up once, even when it fails: a mesh registered later is not picked up, and every box
    // stays a point at its place's position.
    if (!mesh_bounds_known_) {
        mesh_bounds_known_ = true;
        if (const MeshLibrary::Entry* entry = MeshLibrary::Get().FindEntry(mesh)) {
            mesh_low_ = entry->low;
            mesh_high_ = entry->high;
        } else {
            Log::Warning("Places of mesh \"{}\" on {}: no such mesh yet, so they are sorted by their centres", mesh,
                         gameObject().Name());
        }
    }
    // The same product a transform makes of its position, rotation and scale.
    const Matrix4 model = glm::translate(Matrix4(1.0f), position) *
                          glm::mat4_cast(Transform::EulerToQuaternion(euler_degrees)) *
                          glm::scale(Matrix4(1.0f), Vector3(scale));
    Vector3 low;
    Vector3 high;
    TransformBox(model, mesh_low_, mesh_high_, low, high);
    const Vector3 centre = (low + high) * 0.5f;
    // Rounding down keeps squares equal across zero: x = -10 gives -1, where truncation would give
    // 0.
    const auto x = static_cast<std::int32_t>(std::floor(centre.x / kSquareSize));
    const auto z = static_cast<std::int32_t>(std::floor(centre.z / kSquareSize));
    // The 32-bit cast stops a negative z from sign-extending over x's half of the key.
    const std::uint64_t key =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(z);
    // Stores an index, not a pointer, so it stays valid when the vector grows.
    auto [found, added] = square_of_.try_emplace(key, squares_.size());
    if (added) {
        squares_.push_back(Square{x, z, low, high, {}, {}});
    }
    Square& square = squares_[found->second];
    square.low = glm::min(square.low, low);
    square.high = glm::max(square.high, high);
    square.places.push_back(model);
    square.bounds.emplace_back(low, high);
    ++place_count_;
}

std::vector<Matrix4> MeshInstances::Places() const {
    std::vector<Matrix4> places;
    places.reserve(place_count_);
    for (const Square& square : squares_) {
        places.insert(places.end(), square.places.begin(), square.places.end());
    }
    return places;
}

void MeshInstances::OnEnable() {
    RenderWorld::Enlist(&RenderWorld::mesh_instances, *this);
    RenderWorld::Get().MarkStaticChanged();
}

void MeshInstances::OnDisable() {
    if (RenderWorld::Delist(&RenderWorld::mesh_instances, *this)) {
        RenderWorld::Get().MarkStaticRemoved();
    }
}

} // namespace rh
