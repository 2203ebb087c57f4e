/*
 * Keeps an object's local position, rotation and scale and derives world values by walking up the
 * parent links. The local fields can be written directly, so no setter marks a change; instead, a
 * world read on a parented transform compares them with a remembered copy and takes a new version
 * when they differ. The highest version along the parent chain stamps the cached world values,
 * which are recomputed only when that stamp differs.
 */
#include "host/scene/Transform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "host/scene/GameObject.h"

namespace {

std::atomic<std::uint64_t> versions{0};

// One counter serves all transforms and starts at 1, so a newly noticed change gets a higher
// number than every earlier one.
std::uint64_t NextVersion() { return versions.fetch_add(1, std::memory_order_relaxed) + 1; }

}  // namespace

Transform::Transform(GameObject& owner)
    : owner_(&owner),
      seen_{localPosition, localRotation, localScale, nullptr},
      version_(NextVersion()) {}

std::uint64_t Transform::OwnVersion() const {
    // As bits: a NaN or a zero's sign counts like any other value.
    if (std::memcmp(&localPosition, &seen_.position, sizeof localPosition) != 0 ||
        std::memcmp(&localRotation, &seen_.rotation, sizeof localRotation) != 0 ||
        std::memcmp(&localScale, &seen_.scale, sizeof localScale) != 0 || parent_ != seen_.parent) {
        seen_ = Seen{localPosition, localRotation, localScale, parent_};
        version_ = NextVersion();
    }
    return version_;
}

// The maximum is enough because versions rise globally: with chain versions 5, 9 and 3, a change
// to the last makes it at least 10 and lifts the stamp above 9. Moving under an older parent also
// raises it, since OwnVersion compares the parent link too.
std::uint64_t Transform::worldStamp() const {
    std::uint64_t stamp = OwnVersion();
    for (const Transform* t = parent_; t; t = t->parent_) stamp = std::max(stamp, t->OwnVersion());
    return stamp;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // The world pose must be read before the links change, as must the active state handed to
    // OnParentChanged.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    const bool wasActive = owner_->activeInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        SetPosition(wp);
        SetRotation(wr);
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3{1, 1, 1};
        // A world scale of 6 under a parent scale of 2 becomes a local 3; an axis the parent
        // scales to zero takes the world value instead of dividing by zero.
        localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                      ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    owner_->OnParentChanged(wasActive);
}

Transform* Transform::Find(const std::string& childName) const {
    for (Transform* c : children_)
        if (c->owner_->name == childName) return c;
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetAsFirstSibling() {
    if (!parent_) return;
    auto& s = parent_->children_;
    std::erase(s, this);
    s.insert(s.begin(), this);
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition;
    const std::uint64_t stamp = worldStamp();
    if (stamp != positionStamp_) {
        position_ = parent_->TransformPoint(localPosition);
        positionStamp_ = stamp;
    }
    return position_;
}

void Transform::SetPosition(Vector3 world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation;
    const std::uint64_t stamp = worldStamp();
    if (stamp != rotationStamp_) {
        rotation_ = parent_->rotation() * localRotation;
        rotationStamp_ = stamp;
    }
    return rotation_;
}

void Transform::SetRotation(Quaternion world) {
    localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
}

Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale;
    const std::uint64_t stamp = worldStamp();
    if (stamp != scaleStamp_) {
        scale_ = parent_->lossyScale() * localScale;
        scaleStamp_ = stamp;
    }
    return scale_;
}

void Transform::LookAt(Vector3 worldPoint, Vector3 upHint) {
    const Vector3 d = worldPoint - position();
    // A target at this very position gives no direction, so the rotation stays.
    if (Math::SqrMagnitude(d) > 0) SetRotation(Math::LookRotation(d, upHint));
}

void Transform::Rotate(Vector3 eulerDegrees) {
    // Multiplying on the right turns about the object's own axes; normalizing stops rounding error
    // from building up over repeated calls.
    localRotation = glm::normalize(localRotation * Math::Euler(eulerDegrees));
}

namespace {

// Whether the turn and scale of an unturned, unscaled transform may be skipped for `v`:
// their zero terms leave the bits of finite, non-zero coordinates alone, but could flip the
// sign of a zero or turn an infinity into NaN.
bool Plain(const Quaternion& q, Vector3 scale, Vector3 v) {
    const auto ordinary = [](float c) { return c != 0 && std::isfinite(c); };
    return q.w == 1 && q.x == 0 && q.y == 0 && q.z == 0 && scale.x == 1 && scale.y == 1 &&
           scale.z == 1 && ordinary(v.x) && ordinary(v.y) && ordinary(v.z);
}

}  // namespace

// Most parents (islands, level roots, containers) are neither turned nor scaled, and world
// positions are asked for many times a frame: those links cost an addition.
Vector3 Transform::TransformPoint(Vector3 local) const {
    // Scale, then turn, then shift: scale 2 and position (10, 0, 0) with no turn take (1, 2, 3) to
    // (12, 4, 6), which the parent then maps further.
    const Vector3 p = Plain(localRotation, localScale, local)
                          ? local + localPosition
                          : localRotation * (localScale * local) + localPosition;
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint from the root down, reversing each link: shift, turn, scale. An axis with
// zero scale cannot be inverted and yields 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    const Vector3 q = glm::inverse(localRotation) * (p - localPosition);
    return {localScale.x != 0 ? q.x / localScale.x : 0, localScale.y != 0 ? q.y / localScale.y : 0,
            localScale.z != 0 ? q.z / localScale.z : 0};
}
