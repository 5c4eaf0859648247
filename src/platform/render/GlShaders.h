#pragma once

#include <string>
#include <vector>

namespace rh {

/// The renderer's shader programs as GLSL bodies without a version line. Each body is written in the common
/// subset of GLSL 3.30 and GLSL ES 3.00, so the same text serves the desktop and the phone build.
struct ShaderSource {
    const char* name;
    const char* vertex;
    const char* fragment;
    /// Lines put after the version line ("#define VERTEX_LIGHTING"), for variants of one body.
    const char* defines;
};

const std::vector<ShaderSource>& ShaderSources();
/// The sky (plain, with clouds, and worked out per vertex for the fast presets) and the rain and snow around the
/// camera, in that order.
const std::vector<ShaderSource>& SkyShaderSources();

/// The first lines of a shader for the desktop (`gles` false) or the ES context.
std::string ShaderPrelude(bool gles);

/// Compiles and links one program in the current context; 0 and a message naming the stage on failure.
unsigned CompileProgram(const ShaderSource& source, bool gles, std::string& error);

} // namespace rh
