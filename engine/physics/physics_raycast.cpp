// Ray casts: Bullet's broadphase finds the candidates, exact tests against each shape decide.

#include <cmath>

#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ray_shapes.h"

namespace engine {
namespace {

// Collects the nearest hit of one ray. The search hands it broadphase proxies through process,
// which unpacks each into colliders, and Test runs the exact shape test in the collider's own
// frame. best_ starts at the ray's reach and shrinks with every hit, so the order of candidates
// matters only for ties.
class RayQuery : public btBroadphaseRayCallback {
 public:
  RayQuery(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, bool hitTriggers)
      : origin_(ToBt(origin)),
        direction_(ToBt(direction)),
        best_(maxDistance),
        layerMask_(layerMask),
        hitTriggers_(hitTriggers) {
    // Bullet's tree walk needs the inverse direction and its signs to test boxes. For direction
    // (0, -1, 0) the inverse is (BT_LARGE_FLOAT, -1, BT_LARGE_FLOAT) and the signs are (0, 1, 0);
    // the large value avoids a division by zero.
    for (int i = 0; i < 3; ++i) {
      float d = direction_[i];
      m_rayDirectionInverse[i] = d == 0 ? BT_LARGE_FLOAT : 1 / d;
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = maxDistance;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    // A body's group joins the layer bits of all its solids, so this is only a coarse test and
    // Test checks each collider's own bit. A body without solids has group 0 and drops out here.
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
    // Triggers attached to the body are not looked at here: they are collision objects of their
    // own and arrive through the branch above.
    for (const ColliderProxy* cp : bp.solids) {
      Test(*cp, bodyPose * cp->local);
    }
    return true;
  }

  const ColliderProxy* hit() const { return hit_; }
  float distance() const { return best_; }
  Vec3 normal() const { return FromBt(normal_); }

 private:
  // The pose has rotation and translation but no scale, so the transposed basis is the inverse
  // rotation and t, measured in the local frame, is also the distance in the world.
  void Test(const ColliderProxy& cp, const btTransform& pose) {
    if ((cp.layerBit & layerMask_) == 0 || (cp.trigger && !hitTriggers_)) {
      return;
    }
    const btMatrix3x3& basis = pose.getBasis();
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

// The common path of both Raycast methods; `search` only decides which proxies reach the query.
// `hit` is reset first, so a refused or missed ray leaves no old result in it.
template <class Search>
bool PhysicsWorld::CastRay(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction queryTriggers,
                           const Search& search) {
  hit = RaycastHit{};
  float length = direction.Length();
  // Written as negated comparisons so that NaN fails them too.
  if (!(length > 0) || !(maxDistance > 0) || !Finite(origin) || !Finite(direction)) {
    return false;
  }
  Vec3 unit = direction / length;
  float reach = std::fmin(maxDistance, Physics::kMaxRayDistance);
  bool hitTriggers = queryTriggers == QueryTriggerInteraction::UseGlobal
                         ? queriesHitTriggers_
                         : queryTriggers == QueryTriggerInteraction::Collide;
  impl_->PrepareQuery();
  RayQuery query(origin, unit, reach, static_cast<uint32_t>(layerMask), hitTriggers);
  search(ToBt(origin), ToBt(origin + unit * reach), query);
  const ColliderProxy* found = query.hit();
  if (found == nullptr) {
    return false;
  }
  hit.collider = found->collider;
  // An attached trigger has its body set as well, so hitting one also reports the Rigidbody.
  hit.rigidbody = found->body != nullptr ? found->body->rigidbody : nullptr;
  hit.distance = query.distance();
  // With origin (0, 5, 0) and direction (0, -2, 0), unit is (0, -1, 0); a hit at distance 5 gives
  // the point (0, 0, 0).
  hit.point = origin + unit * hit.distance;
  hit.normal = query.normal().Normalized();
  return true;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction queryTriggers) {
  return CastRay(origin, direction, hit, maxDistance, layerMask, queryTriggers,
                 [this](const btVector3& from, const btVector3& to, RayQuery& query) {
                   impl_->broadphase.rayTest(from, to, query);
                 });
}

namespace {

// Collects the proxies on a layer mask whose boxes overlap the searched one.
class NearbyCollector : public btBroadphaseAabbCallback {
 public:
  NearbyCollector(uint32_t layerMask,
                  std::array<const btBroadphaseProxy*, NearbyRays::kCapacity>& out)
      : layerMask_(layerMask), out_(out) {}

  bool process(const btBroadphaseProxy* proxy) override {
    if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask_) == 0) {
      return true;
    }
    // Checked after the layer test, so colliders on other layers use up no room. Once full,
    // further calls end here again and nothing is written past the array.
    if (count == static_cast<int>(out_.size())) {
      overflow = true;
      return false;
    }
    out_[static_cast<size_t>(count++)] = proxy;
    return true;
  }

  int count = 0;
  bool overflow = false;

 private:
  uint32_t layerMask_;
  std::array<const btBroadphaseProxy*, NearbyRays::kCapacity>& out_;
};

}  // namespace

NearbyRays::NearbyRays(PhysicsWorld& world, Vec3 origin, float reach, int layerMask,
                       QueryTriggerInteraction queryTriggers)
    : world_(world),
      origin_(origin),
      reach_(std::fmin(reach, Physics::kMaxRayDistance)),
      layerMask_(layerMask),
      queryTriggers_(queryTriggers) {
  // CastRay refuses the same origin and reach, so leaving the candidates ungathered is enough.
  if (!(reach_ > 0) || !Finite(origin)) {
    return;
  }
  world.impl_->PrepareQuery();
  // Every ray of this origin and reach lies inside this box, so every collider one of them
  // can meet has a broadphase box overlapping it.
  const Vec3 half{reach_, reach_, reach_};
  NearbyCollector collect(static_cast<uint32_t>(layerMask), proxies_);
  world.impl_->broadphase.aabbTest(ToBt(origin - half), ToBt(origin + half), collect);
  count_ = collect.count;
  overflow_ = collect.overflow;
}

bool NearbyRays::Raycast(Vec3 direction, RaycastHit& hit) const {
  // An overflowed list misses candidates, so the ray goes through the whole broadphase instead.
  if (overflow_) {
    return world_.Raycast(origin_, direction, hit, reach_, layerMask_, queryTriggers_);
  }
  return world_.CastRay(origin_, direction, hit, reach_, layerMask_, queryTriggers_,
                        [this](const btVector3&, const btVector3&, RayQuery& query) {
                          // No box test is made here; each candidate goes straight to the layer
                          // and shape tests.
                          for (int i = 0; i < count_; ++i) {
                            query.process(proxies_[static_cast<size_t>(i)]);
                          }
                        });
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
