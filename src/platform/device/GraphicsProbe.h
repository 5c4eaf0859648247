#pragma once

#include "platform/device/DeviceFigures.h"

namespace rh {

/// Fills in what the window's context and display tell: the shader level of the GL or GLES version, graphics
/// memory from GL_NVX_gpu_memory_info or GL_ATI_meminfo (else the estimate stays), the size of the display the
/// window opened on and its dpi. Call with the window's GL context current, after the video subsystem started.
void ProbeGraphics(DeviceFigures& figures);

} // namespace rh
