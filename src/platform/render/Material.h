#pragma once

#include "platform/core/Color.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rh {

/// A shader and the named values it reads ("_Color", "_RepeatCount", "_EnvTimer"). Renderers share materials by
/// `std::shared_ptr`; a component that changes a value for itself alone works on a `Copy`.
class Material {
public:
    explicit Material(std::string material_name = {}, std::string shader_name = "Standard")
        : name(std::move(material_name)), shader(std::move(shader_name)) {}

    std::string name;
    std::string shader;
    std::string main_texture;

    /// An independent copy with every value.
    std::shared_ptr<Material> Copy() const { return std::make_shared<Material>(*this); }

    void SetFloat(std::string_view property, float value);
    /// 0 when the material has no such value.
    float GetFloat(std::string_view property) const;
    bool HasFloat(std::string_view property) const;

    void SetColor(std::string_view property, const Color& value);
    /// White when the material has no such value, as an untinted shader shows it.
    Color GetColor(std::string_view property) const;
    bool HasColor(std::string_view property) const;

    /// The main tint, "_Color".
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& value) { SetColor("_Color", value); }

private:
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, Color>> colors_;
};

} // namespace rh
