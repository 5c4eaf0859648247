#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rh {

/// One mesh drawn at many fixed places: the trees, props and sleepers of the world, as one object per kind
/// instead of one object each (tens of thousands of objects cost memory, wake-up time and unload time). The places
/// are in world space and never move. They are sorted into the renderer's world squares as they are added (while
/// the scene is built, often over frames behind the loading screen), so the renderer takes each square's places
/// whole into its static batches. Hooks: OnEnable, OnDisable (listed in the render world while enabled).
class MeshInstances : public Component {
public:
    /// The side of the renderer's world squares, in metres.
    static constexpr float kSquareSize = 64.0f;

    /// The places whose boxes are centred in one square.
    struct Square {
        std::int32_t x = 0;
        std::int32_t z = 0;
        Vector3 low{0.0f};
        Vector3 high{0.0f};
        std::vector<Matrix4> places;
        std::vector<std::pair<Vector3, Vector3>> bounds; // each place's world box
    };

    /// The mesh's name; set before the first `Add`, whose boxes it gives (the mesh must be in the library by then).
    std::string mesh;
    std::shared_ptr<Material> material;
    bool castShadows = true;

    /// Adds a place: standing at `position`, turned `yaw_degrees` about +Y, scaled evenly.
    void Add(const Vector3& position, float yaw_degrees, float scale = 1.0f);
    /// Adds a place turned by Euler angles in degrees, as `Transform::SetEulerAngles` takes them.
    void Add(const Vector3& position, const Vector3& euler_degrees, float scale);

    const std::vector<Square>& squares() const { return squares_; }
    std::size_t PlaceCount() const { return place_count_; }
    /// Every place's model matrix, square by square.
    std::vector<Matrix4> Places() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Square> squares_;
    std::unordered_map<std::uint64_t, std::size_t> square_of_;
    std::size_t place_count_ = 0;
    bool mesh_bounds_known_ = false;
    Vector3 mesh_low_{0.0f};
    Vector3 mesh_high_{0.0f};
};

} // namespace rh
