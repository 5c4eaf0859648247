/*
 * Keeps each object's local pose and its place in the tree, and derives world values from them on
 * demand. World setters convert their argument through the parent and store a local value, and
 * each local setter marks the cached world matrix dirty here and below. LocalToWorldMatrix
 * rebuilds that cache at the next read, while world rotation and scale are multiplied up the
 * parent chain without it.
 */
#include "platform/core/Transform.h"

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace rh {

namespace {

// Brings an angle into [0, 360): 725 becomes 5, and -90 stays -90 after fmod, then becomes 270.
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // fmod of a tiny negative number can round up to exactly 360.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

} // namespace

Transform::~Transform() = default;

Quaternion Transform::EulerToQuaternion(const Vector3& degrees) {
    const Quaternion qx = glm::angleAxis(degrees.x * Mathf::kDeg2Rad, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(degrees.y * Mathf::kDeg2Rad, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(degrees.z * Mathf::kDeg2Rad, Vector3(0, 0, 1));
    // The rightmost factor acts first. QuaternionToEuler takes its formulas from this order, so
    // the two must change together.
    return qy * qx * qz;
}

Vector3 Transform::QuaternionToEuler(const Quaternion& rotation) {
    // m[column][row] of R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // This element equals -sin(x). Rounding can push it just past 1, where asin would return NaN,
    // hence the clamp.
    const float sin_x = Mathf::Clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sin_x);
    float y;
    float z;
    if (std::abs(sin_x) < 0.99999f) {
        // Both arguments carry the same factor cos(x), which cancels in atan2. Near a pitch of 90
        // degrees it vanishes and the quotient means nothing, so the other branch takes over.
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis, so put it all in yaw.
        z = 0.0f;
        // For example, pitch 90 with yaw 30 and roll 10 reads back as yaw 20 and roll 0, which is
        // the same rotation.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return Vector3(WrapDegrees(x * Mathf::kRad2Deg), WrapDegrees(y * Mathf::kRad2Deg),
                   WrapDegrees(z * Mathf::kRad2Deg));
}

void Transform::MarkDirty() {
    if (world_dirty_) {
        return; // a clean child reads its parent's matrix first, so below a dirty transform all are dirty
    }
    world_dirty_ = true;
    for (Transform* child : children_) {
        child->MarkDirty();
    }
}

const Matrix4& Transform::LocalToWorldMatrix() const {
    if (world_dirty_) {
        // Read from right to left: scale, then rotate, then move, so the local position is not
        // affected by the object's own scale or rotation.
        Matrix4 local = glm::translate(Matrix4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
                        glm::scale(Matrix4(1.0f), local_scale_);
        // The recursion refreshes every dirty ancestor first, so a clean matrix has no dirty one
        // above it. MarkDirty depends on that when it stops early.
        world_matrix_ = parent_ != nullptr ? parent_->LocalToWorldMatrix() * local : local;
        world_dirty_ = false;
    }
    return world_matrix_;
}

Matrix4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

Vector3 Transform::Position() const {
    return Vector3(LocalToWorldMatrix()[3]);
}

void Transform::SetPosition(const Vector3& position) {
    // With an unrotated, unscaled parent at (10, 0, 0), the world position (12, 0, 0) is stored as
    // the local (2, 0, 0).
    SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(position) : position);
}

void Transform::SetLocalPosition(const Vector3& position) {
    local_position_ = position;
    MarkDirty();
}

Quaternion Transform::Rotation() const {
    return parent_ != nullptr ? parent_->Rotation() * local_rotation_ : local_rotation_;
}

void Transform::SetRotation(const Quaternion& rotation) {
    // World rotation is parent times local, so the parent's inverse has to stand on the left.
    SetLocalRotation(parent_ != nullptr ? glm::inverse(parent_->Rotation()) * rotation : rotation);
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    // Renormalizing keeps rounding errors from building up over repeated turns; the matrix
    // conversion expects a unit quaternion.
    local_rotation_ = glm::normalize(rotation);
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetRotation(rotation);
    SetPosition(position);
}

void Transform::SetLocalScale(const Vector3& scale) {
    local_scale_ = scale;
    MarkDirty();
}

Vector3 Transform::LossyScale() const {
    return parent_ != nullptr ? parent_->LossyScale() * local_scale_ : local_scale_;
}

void Transform::LookAt(const Vector3& target, const Vector3& world_up) {
    Vector3 forward = target - Position();
    // A target within about 1e-6 units gives no usable direction, and normalizing it could divide
    // by zero, so the rotation is left as it is.
    if (glm::dot(forward, forward) < 1e-12f) {
        return;
    }
    forward = glm::normalize(forward);
    Vector3 right = glm::cross(world_up, forward);
    if (glm::dot(right, right) < 1e-12f) {
        // Looking along the up axis: any right vector perpendicular to forward will do.
        right = glm::cross(std::abs(forward.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 0, 1), forward);
    }
    right = glm::normalize(right);
    const Vector3 up = glm::cross(forward, right);
    // The columns are the images of the X, Y and Z axes. Swapping the operands of either cross
    // product above would mirror the frame, which a quaternion cannot express.
    SetRotation(glm::quat_cast(glm::mat3(right, up, forward)));
}

void Transform::Rotate(const Vector3& euler_degrees, bool relative_to_self) {
    const Quaternion delta = EulerToQuaternion(euler_degrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world
    // axes.
    SetRotation(relative_to_self ? Rotation() * delta : delta * Rotation());
}

void Transform::Translate(const Vector3& offset, bool relative_to_self) {
    // TransformDirection rotates without scaling, so the distance moved is the length of the
    // offset even under a scaled parent.
    SetPosition(Position() + (relative_to_self ? TransformDirection(offset) : offset));
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
    return Vector3(LocalToWorldMatrix() * glm::vec4(point, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    return Vector3(WorldToLocalMatrix() * glm::vec4(point, 1.0f));
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return glm::inverse(Rotation()) * direction;
}

Transform& Transform::Root() {
    Transform* root = this;
    while (root->parent_ != nullptr) {
        root = root->parent_;
    }
    return *root;
}

// The walk starts at this transform itself, so a transform counts as its own child. SetParent
// needs that to refuse parenting to itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    if (parent_ == nullptr) {
        return 0;
    }
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// Cuts the links only; the caller must mark the transform dirty afterwards, as SetParent does. The
// remaining siblings keep their order.
void Transform::DetachFromParent() {
    if (parent_ == nullptr) {
        return;
    }
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool world_position_stays) {
    if (parent == parent_) {
        return;
    }
    if (!RH_ASSERT(parent == nullptr || !parent->IsChildOf(*this), "a transform cannot be parented to itself or to "
                                                                   "one of its descendants")) {
        return;
    }
    // The old state must be read before the links change, because the world values below are
    // computed through the old parent.
    const bool was_active = game_object_->activeInHierarchy();
    const Vector3 world_position = Position();
    const Quaternion world_rotation = Rotation();
    const Vector3 world_scale = LossyScale();

    DetachFromParent();
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    }
    // The cached matrices here and below were built through the old parent.
    MarkDirty();
    if (world_position_stays) {
        const Vector3 parent_scale = parent_ != nullptr ? parent_->LossyScale() : Vector3(1.0f);
        local_scale_ = world_scale / glm::max(parent_scale, Vector3(1e-6f));
        SetRotation(world_rotation);
        SetPosition(world_position);
    }
    // Comes last, so the game object reacts with the new parent and the final pose in place.
    game_object_->AfterReparent(was_active);
}

// Takes one name per round: "Body/Door_L" first matches "Body", then goes on with "Door_L". An
// empty path returns this transform. Among children of the same name the first one is taken, and
// the search does not go back to try the others.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : current->children_) {
            if (child->game_object_->Name() == name) {
                next = child;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

} // namespace rh
