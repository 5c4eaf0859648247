#pragma once

#include "platform/core/Math.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace rh {

class GameObject;
class Transform;

/// Builds the hierarchy of one template and returns its root (created with `GameObject::Create`).
using TemplateBuilder = std::function<GameObject&()>;

/// Resource templates by path ("Vehicles/Locomotiva0"): each path maps to a builder in the content code.
/// The components of an instance get their Awake/OnEnable once the whole hierarchy is built and placed.
class Templates {
public:
    static void Register(std::string path, TemplateBuilder builder);
    static bool Exists(std::string_view path);
    /// A new instance at a world pose, under `parent` if given; null (and a log line) for an unknown path.
    static GameObject* Instantiate(std::string_view path, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent = nullptr);
    /// A new instance at the pose its builder gave it.
    static GameObject* Instantiate(std::string_view path);

private:
    static Templates& Instance();
    const TemplateBuilder* Find(std::string_view path) const;

    friend class Engine;
    std::map<std::string, TemplateBuilder, std::less<>> builders_;
};

} // namespace rh
