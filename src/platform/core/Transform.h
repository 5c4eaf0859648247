#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <string_view>
#include <vector>

namespace rh {

class GameObject;

/// Position, rotation and scale of a game object relative to its parent, and the parent/children tree.
/// Euler angles are in degrees and apply roll about Z first, then pitch about X, then yaw about Y (world axes),
/// so yaw +90 turns +Z forward into +X; angles read back lie in [0, 360).
class Transform final : public Object {
public:
    explicit Transform(GameObject& owner) : game_object_(&owner) {}
    ~Transform() override;

    GameObject& gameObject() const { return *game_object_; }

    Vector3 Position() const;
    void SetPosition(const Vector3& position);
    Vector3 LocalPosition() const { return local_position_; }
    void SetLocalPosition(const Vector3& position);

    Quaternion Rotation() const;
    void SetRotation(const Quaternion& rotation);
    Quaternion LocalRotation() const { return local_rotation_; }
    void SetLocalRotation(const Quaternion& rotation);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 EulerAngles() const { return QuaternionToEuler(Rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(EulerToQuaternion(degrees)); }
    Vector3 LocalEulerAngles() const { return QuaternionToEuler(local_rotation_); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(EulerToQuaternion(degrees)); }

    Vector3 LocalScale() const { return local_scale_; }
    void SetLocalScale(const Vector3& scale);
    /// World scale, ignoring any shear that rotated parents with uneven scale would give.
    Vector3 LossyScale() const;

    Vector3 Forward() const { return Rotation() * Vector3(0, 0, 1); }
    Vector3 Right() const { return Rotation() * Vector3(1, 0, 0); }
    Vector3 Up() const { return Rotation() * Vector3(0, 1, 0); }

    /// Turns the object so its forward axis points at `target` and its up axis leans towards `world_up`.
    void LookAt(const Vector3& target, const Vector3& world_up = Vector3(0, 1, 0));
    void Rotate(const Vector3& euler_degrees, bool relative_to_self = true);
    void Translate(const Vector3& offset, bool relative_to_self = true);

    const Matrix4& LocalToWorldMatrix() const;
    Matrix4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    Vector3 TransformDirection(const Vector3& direction) const { return Rotation() * direction; }
    Vector3 InverseTransformDirection(const Vector3& direction) const;

    Transform* Parent() const { return parent_; }
    Transform& Root();
    /// Re-parents; with `world_position_stays` the world pose is kept, otherwise the local one. Null makes a root.
    void SetParent(Transform* parent, bool world_position_stays = true);
    const std::vector<Transform*>& Children() const { return children_; }
    std::size_t ChildCount() const { return children_.size(); }
    Transform* GetChild(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    /// A descendant by name path relative to this transform ("Body/Door_L"), inactive ones included.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    int GetSiblingIndex() const;

    static Quaternion EulerToQuaternion(const Vector3& degrees);
    static Vector3 QuaternionToEuler(const Quaternion& rotation);

private:
    friend class Engine;
    friend class GameObject;
    void MarkDirty();
    void DetachFromParent();

    GameObject* game_object_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 local_position_{0.0f};
    Quaternion local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 local_scale_{1.0f};
    mutable Matrix4 world_matrix_{1.0f};
    mutable bool world_dirty_ = true;
};

} // namespace rh
