#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/math/Math.h"

class GameObject;

// Position, rotation and scale of a GameObject, relative to its parent. World values are
// computed through the parent chain on demand and kept until a local value somewhere up the
// chain changes (or a link of it does).
class Transform {
public:
    explicit Transform(GameObject& owner);
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Transform* parent() const { return parent_; }
    // keepWorld: the world position, rotation and scale stay as they were.
    void SetParent(Transform* parent, bool keepWorld = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<std::size_t>(i)); }
    Transform* Find(const std::string& childName) const;  // direct children only
    Transform* root();
    bool IsChildOf(const Transform& other) const;  // true for itself too
    int GetSiblingIndex() const;
    // First among its parent's children, so that it is drawn behind its siblings. Root
    // objects keep their place.
    void SetAsFirstSibling();

    Vector3 localPosition = {0, 0, 0};
    Quaternion localRotation = {1, 0, 0, 0};
    Vector3 localScale = {1, 1, 1};

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 lossyScale() const;
    Vector3 eulerAngles() const { return Math::EulerAngles(rotation()); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Math::Euler(degrees)); }
    Vector3 localEulerAngles() const { return Math::EulerAngles(localRotation); }
    void SetLocalEulerAngles(Vector3 degrees) { localRotation = Math::Euler(degrees); }
    void SetPositionAndRotation(Vector3 p, Quaternion r) {
        SetPosition(p);
        SetRotation(r);
    }

    Vector3 forward() const { return rotation() * Math::forward; }
    Vector3 right() const { return rotation() * Math::right; }
    Vector3 up() const { return rotation() * Math::up; }
    void SetForward(Vector3 f) { SetRotation(Math::LookRotation(f)); }
    void LookAt(Vector3 worldPoint, Vector3 up = Math::up);
    void Rotate(Vector3 eulerDegrees);  // about the local axes
    void Translate(Vector3 worldOffset) { SetPosition(position() + worldOffset); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const {
        return glm::inverse(rotation()) * world;
    }

    // A number that changes whenever this transform's world values may have (its own local
    // values, its parent or any ancestor's); equal numbers mean equal world values.
    std::uint64_t worldStamp() const;

private:
    friend class GameObject;
    friend class Scene;

    // The local values and the parent as last seen: the local fields are written directly by
    // their users, so a change is noticed by comparing with these.
    struct Seen {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
        const Transform* parent;
    };
    // This link's own version: renewed (from one counter for every transform, so that a
    // chain's largest version only grows) when its local values or parent changed.
    std::uint64_t OwnVersion() const;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable Seen seen_;
    mutable std::uint64_t version_;
    // World values and the stamp they were computed at (0: never).
    mutable std::uint64_t positionStamp_ = 0, rotationStamp_ = 0, scaleStamp_ = 0;
    mutable Vector3 position_{0, 0, 0};
    mutable Quaternion rotation_{1, 0, 0, 0};
    mutable Vector3 scale_{1, 1, 1};
};
