#pragma once

#include <vector>

#include "engine/core/quat.h"
#include "engine/core/vec.h"

namespace engine {

class GameObject;

// Position, rotation and scale of a scene object in its parent's space, with the parent and the
// children by index. Owned by its GameObject; children are not owned (the scene owns objects).
class Transform {
 public:
  explicit Transform(GameObject& owner) : gameObject_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return gameObject_; }
  Transform* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }

  // Reparents; with worldPositionStays the world placement is kept, else the local one.
  // Refuses (returns false, changes nothing) a parent that is this transform or one of its
  // descendants: the scene graph must stay a tree.
  bool SetParent(Transform* newParent, bool worldPositionStays = true);
  // True when `other` is this transform or lies below it.
  bool IsSelfOrAncestorOf(const Transform* other) const;

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  void SetLocalRotation(Quat q) { localRotation_ = q.Normalized(); }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  Vec3 position() const;
  Quat rotation() const;
  // World scale, assuming no rotated non-uniform scales in the chain (true of our content).
  Vec3 lossyScale() const;
  void SetPosition(Vec3 worldPosition);
  void SetRotation(Quat worldRotation);

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  // Points the local +z along `direction` (world space), keeping world up as up. The length of
  // `direction` is not kept: forward() is always a unit vector. A zero direction changes nothing.
  void SetForward(Vec3 direction);

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // Column-major 4x4 local-to-world matrix (for renderers).
  void LocalToWorldMatrix(float out[16]) const;

 private:
  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
