/*
 * Keeps the scene graph's parent and child links and derives world placement from local values on
 * demand. Nothing is cached: each world getter climbs the parent chain, so a change to a parent
 * shows in its descendants at once, and deep chains cost more. The world setters do the reverse,
 * turning a world value into the parent's space before storing it.
 */
#include "engine/scene/transform.h"

#include <algorithm>

namespace engine {

bool Transform::IsSelfOrAncestorOf(const Transform* other) const {
  for (const Transform* t = other; t != nullptr; t = t->parent_) {
    if (t == this) {
      return true;
    }
  }
  return false;
}

bool Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) {
    return true;
  }
  // A null parent passes this test, since the climb ends at once, and so makes the transform a
  // root.
  if (IsSelfOrAncestorOf(newParent)) {
    return false;
  }
  // World values must be read before parent_ changes, because the getters go through it.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  if (parent_ != nullptr) {
    std::erase(parent_->children_, this);
  }
  parent_ = newParent;
  if (parent_ != nullptr) {
    parent_->children_.push_back(this);
  }
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec3 parentScale = parent_ != nullptr ? parent_->lossyScale() : Vec3::One();
    // An axis where the parent's scale is 0 can't be inverted, so the local scale there becomes 0
    // instead of infinity or NaN.
    auto divide = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    localScale_ = {divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                   divide(worldScale.z, parentScale.z)};
  }
  return true;
}

Vec3 Transform::position() const {
  return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  return parent_ != nullptr ? parent_->rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::lossyScale() const {
  return parent_ != nullptr ? Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vec3 worldPosition) {
  localPosition_ =
      parent_ != nullptr ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
}

void Transform::SetRotation(Quat worldRotation) {
  localRotation_ = parent_ != nullptr ? (parent_->rotation().Inverse() * worldRotation).Normalized()
                                      : worldRotation.Normalized();
}

void Transform::SetForward(Vec3 direction) {
  if (direction.Normalized() == Vec3::Zero()) {
    return;
  }
  SetRotation(Quat::LookRotation(direction, Vec3::Up()));
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  // Scale, then rotate, then translate. Unrotated at x = 10 with scale 2, local x = 3 gives 2 * 3
  // + 10 = 16; InverseTransformPoint undoes the steps in reverse: (16 - 10) / 2 = 3.
  Vec3 p = rotation() * Scale(lossyScale(), local);
  return position() + p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 d = rotation().Inverse() * (world - position());
  Vec3 s = lossyScale();
  auto divide = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {divide(d.x, s.x), divide(d.y, s.y), divide(d.z, s.z)};
}

void Transform::LocalToWorldMatrix(float m[16]) const {
  PlacementMatrix(position(), rotation(), lossyScale(), m);
}

}  // namespace engine
