/*
 * Picks a shader swap list and returns it by reference, uncopied.
 */
#include "train/DeviceRangeShaderSwitch.h"

namespace rh {

const ReplacementList& DeviceRangeShaderSwitch::ListFor(int device_range) const {
    return device_range == 0 ? m_ReplacementList : m_HighReplacementList;
}

} // namespace rh
