/*
 * Keeps a registry from path to builder function and makes new object hierarchies by running the
 * builders. The registry belongs to the current engine, so the static functions act on whichever
 * engine is current when they are called.
 */
#include "platform/core/Templates.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace rh {

Templates& Templates::Instance() {
    return *Engine::Current().templates_;
}

void Templates::Register(std::string path, TemplateBuilder builder) {
    // Registering a path again replaces its earlier builder.
    Instance().builders_.insert_or_assign(std::move(path), std::move(builder));
}

bool Templates::Exists(std::string_view path) {
    return Instance().Find(path) != nullptr;
}

const TemplateBuilder* Templates::Find(std::string_view path) const {
    auto found = builders_.find(path);
    return found != builders_.end() ? &found->second : nullptr;
}

GameObject* Templates::Instantiate(std::string_view path, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent) {
    const TemplateBuilder* builder = Instance().Find(path);
    if (builder == nullptr) {
        Log::Error("Template \"{}\" does not exist", path);
        return nullptr;
    }
    // Must be opened before the builder runs and stay open past the pose change below, so that
    // components wake up already in place.
    ActivationBatch batch;
    GameObject& root = (*builder)();
    if (parent != nullptr) {
        root.transform().SetParent(parent, false);
    }
    // The pose is set after parenting because it is converted through the parent; set earlier, the
    // same numbers would end up relative to the parent.
    root.transform().SetPositionAndRotation(position, rotation);
    return &root;
}

GameObject* Templates::Instantiate(std::string_view path) {
    const TemplateBuilder* builder = Instance().Find(path);
    if (builder == nullptr) {
        Log::Error("Template \"{}\" does not exist", path);
        return nullptr;
    }
    ActivationBatch batch;
    return &(*builder)();
}

} // namespace rh
