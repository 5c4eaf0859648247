/*
 * Files boxes in a uniform grid on the ground plane, so that a query looks only at the cells round
 * its point. SetBoxes enters each box's index in the cells its bounding radius reaches; Near walks
 * the cells its own radius reaches and hands out pointers into the stored boxes. Those pointers
 * last only until the next SetBoxes.
 */
#include "cameras/ViewObstacles.h"

#include <cmath>

namespace rh {

// Packs both coordinates into one key, cx in the high half. The unsigned cast stops a negative cz
// from sign-extending over cx: (1, -1) gives 0x1FFFFFFFF.
std::int64_t ViewObstacles::CellKey(int cx, int cz) {
    return (static_cast<std::int64_t>(cx) << 32) ^ static_cast<std::uint32_t>(cz);
}

void ViewObstacles::SetBoxes(std::vector<ViewBox> boxes) {
    boxes_ = std::move(boxes);
    cells_.clear();
    seen_stamp_.assign(boxes_.size(), 0);
    stamp_ = 0;
    for (std::uint32_t i = 0; i < boxes_.size(); ++i) {
        const ViewBox& box = boxes_[i];
        const float reach = box.Radius();
        // Floor, not a bare cast, which would round -0.5 to 0 and merge the cells on either side
        // of zero.
        const int x0 = static_cast<int>(std::floor((box.center.x - reach) / kCell));
        const int x1 = static_cast<int>(std::floor((box.center.x + reach) / kCell));
        const int z0 = static_cast<int>(std::floor((box.center.z - reach) / kCell));
        const int z1 = static_cast<int>(std::floor((box.center.z + reach) / kCell));
        for (int cx = x0; cx <= x1; ++cx) {
            for (int cz = z0; cz <= z1; ++cz) {
                cells_[CellKey(cx, cz)].push_back(i);
            }
        }
    }
}

// Appends to `out` without clearing it. Though const, it writes the shared stamps, so two queries
// must not overlap.
void ViewObstacles::Near(const Vector3& center, float radius, std::vector<const ViewBox*>& out) const {
    if (boxes_.empty()) {
        return;
    }
    // A box filed in several cells is listed once: each query stamps what it has handed out.
    if (++stamp_ == 0) {
        seen_stamp_.assign(boxes_.size(), 0);
        stamp_ = 1;
    }
    const int x0 = static_cast<int>(std::floor((center.x - radius) / kCell));
    const int x1 = static_cast<int>(std::floor((center.x + radius) / kCell));
    const int z0 = static_cast<int>(std::floor((center.z - radius) / kCell));
    const int z1 = static_cast<int>(std::floor((center.z + radius) / kCell));
    for (int cx = x0; cx <= x1; ++cx) {
        for (int cz = z0; cz <= z1; ++cz) {
            const auto it = cells_.find(CellKey(cx, cz));
            if (it == cells_.end()) {
                continue;
            }
            for (const std::uint32_t index : it->second) {
                if (seen_stamp_[index] != stamp_) {
                    seen_stamp_[index] = stamp_;
                    out.push_back(&boxes_[index]);
                }
            }
        }
    }
}

} // namespace rh
