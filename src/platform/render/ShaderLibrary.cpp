/*
 * Turns a shader name into a lighting path: the replacement list swaps the name, patterns in the
 * name pick a path, then alpha and quality may override it. The list lives in the engine's
 * `RenderState`, so a change shows at the next lookup.
 */
#include "platform/render/ShaderLibrary.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderSettings.h"

namespace rh {

namespace {

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

} // namespace

LightingPath ShaderLibrary::PathOf(std::string_view shader) {
    // Tested first, so "Unlit/Transparent" gives `Transparent`, not `Unlit`.
    if (shader.find("Transparent") != std::string_view::npos) {
        return LightingPath::Transparent;
    }
    if (shader.starts_with("Unlit")) {
        return LightingPath::Unlit;
    }
    if (shader.find("VertexLit") != std::string_view::npos) {
        return LightingPath::VertexLit;
    }
    if (EndsWith(shader, "Diffuse")) {
        return LightingPath::Diffuse;
    }
    return LightingPath::Standard;
}

LightingPath ShaderLibrary::PathFor(std::string_view shader, int quality, float alpha) {
    const LightingPath named = PathOf(Resolve(shader));
    // Comes before the quality trim, so a see-through material stays blended at quality 0. An
    // alpha of 0.9995 still counts as opaque.
    if (alpha < 0.999f) {
        return LightingPath::Transparent;
    }
    if (quality < 2 && (named == LightingPath::Standard || named == LightingPath::Diffuse)) {
        return LightingPath::VertexLit;
    }
    return named;
}

void ShaderLibrary::SetReplacements(std::vector<ShaderReplacement> list) {
    Engine::Current().Service<RenderState>().shader_replacements = std::move(list);
}

const std::vector<ShaderReplacement>& ShaderLibrary::Replacements() {
    return Engine::Current().Service<RenderState>().shader_replacements;
}

// The view points into the list or at the caller's text, so it must not outlive that text or a
// `SetReplacements` call.
std::string_view ShaderLibrary::Resolve(std::string_view shader) {
    for (const ShaderReplacement& swap : Replacements()) {
        if (swap.original == shader) {
            return swap.replacement;
        }
    }
    return shader;
}

} // namespace rh
