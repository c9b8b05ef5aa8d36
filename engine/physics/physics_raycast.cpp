// Ray casts: Bullet's broadphase finds the candidates, exact tests against each shape decide.

#include <cmath>

#include "engine/physics/physics_internal.h"
#include "engine/physics/ray_shapes.h"

namespace engine {
namespace {

// Keeps the nearest hit among the broadphase's candidates. Each candidate that passes the layer
// and trigger filters is tested against its exact shape, and `best_` shrinks with every closer
// hit.
class RayQuery : public btBroadphaseRayCallback {
 public:
  RayQuery(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, bool hitTriggers)
      : origin_(ToBt(origin)),
        direction_(ToBt(direction)),
        best_(maxDistance),
        layerMask_(layerMask),
        hitTriggers_(hitTriggers) {
    for (int i = 0; i < 3; ++i) {
      float d = direction_[i];
      // Avoids dividing by zero on an axis the ray does not move along: direction (0, -1, 0) gives
      // inverses (large, -1, large) and signs (0, 1, 0).
      m_rayDirectionInverse[i] = d == 0 ? BT_LARGE_FLOAT : 1 / d;
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    // The direction has unit length, so the broadphase's ray parameter is a distance in world
    // units.
    m_lambda_max = maxDistance;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    // A body's group combines the layers of all its solids, so this only rules out whole objects;
    // Test checks each collider's own layer.
    if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask_) == 0) {
      return true;
    }
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() == kColliderProxy) {
      Test(*static_cast<const ColliderProxy*>(object->getUserPointer()),
           object->getWorldTransform());
      return true;
    }
    const auto& bp = *static_cast<const BodyProxy*>(object->getUserPointer());
    const btTransform& bodyPose = object->getWorldTransform();
    for (const ColliderProxy* cp : bp.solids) {
      Test(*cp, bodyPose * cp->local);
    }
    return true;
  }

  const ColliderProxy* hit() const { return hit_; }
  float distance() const { return best_; }
  Vec3 normal() const { return FromBt(normal_); }

 private:
  void Test(const ColliderProxy& cp, const btTransform& pose) {
    if ((cp.layerBit & layerMask_) == 0 || (cp.trigger && !hitTriggers_)) {
      return;
    }
    const btMatrix3x3& basis = pose.getBasis();
    // The pose only rotates and moves, and the transposed basis is the inverse rotation, so `t` is
    // still a world distance.
    Vec3 localOrigin = FromBt(pose.invXform(origin_));
    Vec3 localDirection = FromBt(basis.transpose() * direction_);
    float t;
    Vec3 n;
    if (!RayShape(cp.shape, localOrigin, localDirection, best_, t, n)) {
      return;
    }
    // Equal distances keep the first collider found.
    if (hit_ != nullptr && t >= best_) {
      return;
    }
    hit_ = &cp;
    best_ = t;
    normal_ = basis * ToBt(n);
  }

  btVector3 origin_;
  btVector3 direction_;
  float best_;
  uint32_t layerMask_;
  bool hitTriggers_;
  const ColliderProxy* hit_ = nullptr;
  btVector3 normal_{0, 0, 0};
};

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction queryTriggers) {
  hit = RaycastHit{};
  float length = direction.Length();
  // The negated comparisons also reject NaN. `hit` has been reset by now, so no early return
  // leaves an old result in it.
  if (!(length > 0) || !(maxDistance > 0) || !Finite(origin) || !Finite(direction)) {
    return false;
  }
  Vec3 unit = direction / length;
  // The default infinite distance becomes 10000 here, which keeps the ray's end point finite.
  float reach = std::fmin(maxDistance, Physics::kMaxRayDistance);
  bool hitTriggers = queryTriggers == QueryTriggerInteraction::UseGlobal
                         ? queriesHitTriggers_
                         : queryTriggers == QueryTriggerInteraction::Collide;
  // Must come before the broadphase is read, because objects may have been moved by code since the
  // last step.
  impl_->PrepareQuery();
  // The cast turns kAllLayers (-1) into a mask with all 32 bits set.
  RayQuery query(origin, unit, reach, static_cast<uint32_t>(layerMask), hitTriggers);
  impl_->broadphase.rayTest(ToBt(origin), ToBt(origin + unit * reach), query);
  const ColliderProxy* found = query.hit();
  if (found == nullptr) {
    return false;
  }
  hit.collider = found->collider;
  // Attached triggers have `body` set too, so hitting one also reports its Rigidbody.
  hit.rigidbody = found->body != nullptr ? found->body->rigidbody : nullptr;
  hit.distance = query.distance();
  hit.point = origin + unit * hit.distance;
  hit.normal = query.normal().Normalized();
  return true;
}

namespace Physics {

bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
             QueryTriggerInteraction queryTriggers) {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (world == nullptr) {
    hit = RaycastHit{};
    return false;
  }
  return world->Raycast(origin, direction, hit, maxDistance, layerMask, queryTriggers);
}

}  // namespace Physics
}  // namespace engine
