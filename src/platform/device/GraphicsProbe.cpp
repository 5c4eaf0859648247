/*
 * Writes the shader level from the GL version, then overwrites memory, display size and dpi only
 * where a query gives positive values, so earlier figures survive a failed one.
 */
#include "platform/device/GraphicsProbe.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace rh {

namespace {

// Both extensions answer in kilobytes.
constexpr GLenum kNvxDedicatedMemory = 0x9047;   // GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX
constexpr GLenum kAtiTextureFreeMemory = 0x87FC; // GL_TEXTURE_FREE_MEMORY_ATI: total free, largest block, ...

} // namespace

void ProbeGraphics(DeviceFigures& figures) {
    const bool gles = !epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    // epoxy packs the version as ten times the major plus the minor: 33 splits into 3 and 3.
    figures.graphics_shader_level = ShaderLevelForGl(version / 10, version % 10, gles);

    // The ATI query writes four integers, so a single one would be overrun; a first value left at
    // zero means no answer.
    GLint kilobytes[4] = {0, 0, 0, 0};
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        glGetIntegerv(kNvxDedicatedMemory, kilobytes);
    } else if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        glGetIntegerv(kAtiTextureFreeMemory, kilobytes);
    }
    if (kilobytes[0] > 0) {
        figures.graphics_memory_mb = kilobytes[0] / 1024;
        figures.graphics_memory_reported = true;
    }

    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        figures.display_width = mode.w;
        figures.display_height = mode.h;
    }
    float diagonal_dpi = 0.0f;
    if (SDL_GetDisplayDPI(0, &diagonal_dpi, nullptr, nullptr) == 0 && diagonal_dpi > 0.0f) {
        figures.dpi = diagonal_dpi;
    }
}

} // namespace rh
