#pragma once

#include "cameras/ViewBox.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace rh {

/// The buildings of the world as the gameplay cameras see them: solid boxes no camera may sit in or look through.
/// They have no colliders (nothing drives into them), so the scene hands the cameras their boxes. Sits on the
/// main camera's object, where every camera script finds it. Holds data only.
class ViewObstacles : public Component {
public:
    /// Replaces the boxes and files them by ground cell for the near-the-view queries.
    void SetBoxes(std::vector<ViewBox> boxes);
    /// Every box that may touch the sphere round `center` (a few more, never fewer), each once.
    void Near(const Vector3& center, float radius, std::vector<const ViewBox*>& out) const;
    std::size_t Count() const { return boxes_.size(); }

private:
    static constexpr float kCell = 64.0f;
    static std::int64_t CellKey(int cx, int cz);

    std::vector<ViewBox> boxes_;
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> cells_;
    mutable std::vector<std::uint32_t> seen_stamp_;
    mutable std::uint32_t stamp_ = 0;
};

} // namespace rh
