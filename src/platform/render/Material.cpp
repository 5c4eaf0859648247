/*
 * Stores a material's floats and colours in two separate lists of name and value pairs, searched
 * from the front. A setter overwrites the entry it finds and appends otherwise, so a name occurs
 * at most once in each list, though a float and a colour may share one.
 */
#include "platform/render/Material.h"

#include <algorithm>

namespace rh {

namespace {

// This overload gives the setters an iterator they can write through; the const one below serves
// the getters.
template <typename Value>
auto FindProperty(std::vector<std::pair<std::string, Value>>& values, std::string_view property) {
    return std::find_if(values.begin(), values.end(),
                        [property](const auto& entry) { return entry.first == property; });
}

template <typename Value>
auto FindProperty(const std::vector<std::pair<std::string, Value>>& values, std::string_view property) {
    return std::find_if(values.begin(), values.end(),
                        [property](const auto& entry) { return entry.first == property; });
}

} // namespace

void Material::SetFloat(std::string_view property, float value) {
    if (auto found = FindProperty(floats_, property); found != floats_.end()) {
        found->second = value;
        return;
    }
    floats_.emplace_back(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
    const auto found = FindProperty(floats_, property);
    // A stored 0 and a missing value look the same here; HasFloat tells them apart.
    return found != floats_.end() ? found->second : 0.0f;
}

bool Material::HasFloat(std::string_view property) const {
    return FindProperty(floats_, property) != floats_.end();
}

void Material::SetColor(std::string_view property, const Color& value) {
    if (auto found = FindProperty(colors_, property); found != colors_.end()) {
        found->second = value;
        return;
    }
    colors_.emplace_back(std::string(property), value);
}

Color Material::GetColor(std::string_view property) const {
    const auto found = FindProperty(colors_, property);
    // Likewise, only HasColor separates a stored white from a missing colour.
    return found != colors_.end() ? found->second : Color::White();
}

bool Material::HasColor(std::string_view property) const {
    return FindProperty(colors_, property) != colors_.end();
}

} // namespace rh
