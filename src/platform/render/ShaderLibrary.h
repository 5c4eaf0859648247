#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rh {

/// How the renderer draws a material, chosen by the name of its shader.
enum class LightingPath {
    Standard,    // sun per pixel, shadows from quality 3, projector pools per pixel
    Diffuse,     // sun and pools per pixel, no shadows: the mobile diffuse shaders
    VertexLit,   // sun, pools and fog per vertex: the cheap path
    Unlit,       // vertex colour, tint and texture only; fogged
    Transparent, // blended over the opaque scene, lit per vertex, drawn farthest first
};

/// One swap of a replacement list: materials whose shader is `original` are drawn as `replacement`.
struct ShaderReplacement {
    std::string original;
    std::string replacement;
};

/// Maps a material's shader name to the renderer's lighting path, after the scene-wide replacement list (held per
/// engine, so every test starts without one).
///
/// Names: "Standard" and any unknown name are `Standard`; "Mobile/Diffuse" (any name ending in "Diffuse") is
/// `Diffuse`; a name containing "VertexLit" is `VertexLit`; one starting with "Unlit" is `Unlit`; one containing
/// "Transparent" is `Transparent`. Below quality 2 every lit path is drawn per vertex, which is what lets two-core
/// machines keep their frame rate; transparent and unlit materials keep theirs.
class ShaderLibrary {
public:
    ShaderLibrary() = delete;

    /// The path of `shader` as named, without the replacement list.
    static LightingPath PathOf(std::string_view shader);
    /// The path the renderer takes for a material naming `shader` at `quality`: replaced, named, then trimmed by
    /// the preset. A material whose colour is see-through is drawn `Transparent` whatever it names.
    static LightingPath PathFor(std::string_view shader, int quality, float alpha = 1.0f);

    /// Replaces the scene-wide list. Each name is swapped once, by the first entry naming it (a list that swaps
    /// "Mobile/Transparent" for "Mobile/Diffuse" and "Mobile/Diffuse" for "Mobile/VertexLit" draws the first as
    /// diffuse, not vertex-lit).
    static void SetReplacements(std::vector<ShaderReplacement> list);
    static const std::vector<ShaderReplacement>& Replacements();
    /// `shader` after the list; itself when no entry names it.
    static std::string_view Resolve(std::string_view shader);
};

} // namespace rh
