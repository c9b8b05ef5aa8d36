#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

// Takes `item` out of a vector of owned proxies in O(1), keeping every `index` right.
template <class T>
void SwapRemove(std::vector<std::unique_ptr<T>>& list, T& item) {
  // The last proxy fills the hole: removing index 1 of 4 moves the proxy at 3 to slot 1 and sets
  // its index to 1. List order is not kept, and `item` is destroyed by the pop_back, so callers
  // must not touch it afterwards.
  size_t i = item.index;
  if (i + 1 != list.size()) {
    std::swap(list[i], list.back());
    list[i]->index = i;
  }
  list.pop_back();
}

// Bullet fills its contact-manifold and pair-algorithm pools in full when the world is made
// (about 1 KB an element). A level has a few overlapping pairs at a time, a crowd of 100
// enemies a handful; past the pools Bullet takes from the heap, so the simulation is the same.
constexpr int kManifoldPoolSize = 256;
constexpr int kAlgorithmPoolSize = 256;

btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kManifoldPoolSize;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kAlgorithmPoolSize;
  return info;
}

}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& owner_)
    : owner(owner_),
      config(SmallPools()),
      dispatcher(&config),
      world(&dispatcher, &broadphase, &solver, &config),
      placeholder(0.05f) {
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  // Static objects are sleeping and get their bounds updated when they move (see the sync).
  world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& bp : bodies) {
    RemoveFromWorld(*bp);
    // Components can outlive the world. Their destructors call RemoveBody through a non-null
    // world_, so the back pointers are cleared here.
    bp->rigidbody->world_ = nullptr;
    bp->rigidbody->proxy_ = nullptr;
  }
  for (auto& cp : colliders) {
    if (cp->inWorld) {
      world.removeCollisionObject(cp->object.get());
    }
    cp->collider->world_ = nullptr;
    cp->collider->proxy_ = nullptr;
  }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {
  layerMasks_.fill(0xFFFFFFFFu);
  impl_->world.setGravity(ToBt(gravity_));
  Runtime& runtime = Runtime::Current();
  runtime.AddFrameHandler(FramePhase::PhysicsStep, this);
  // Pick up what is already enabled in the live scenes.
  for (Scene* scene : {&runtime.activeScene(), &runtime.persistentScene()}) {
    for (const auto& object : scene->objects()) {
      if (object->destroyed() || !object->activeInHierarchy()) {
        continue;
      }
      for (const auto& component : object->components()) {
        if (!component->enabled()) {
          continue;
        }
        // Either order of body and collider works: AddBody's pass over the colliders below skips
        // those not registered yet, and AddCollider marks each new one dirty itself.
        if (auto* body = dynamic_cast<Rigidbody*>(component.get())) {
          AddBody(*body);
        } else if (auto* collider = dynamic_cast<Collider*>(component.get())) {
          AddCollider(*collider);
        }
      }
    }
  }
}

PhysicsWorld::~PhysicsWorld() {
  // The runtime may already be gone when the world is destroyed, so it is asked for only if there
  // is one.
  if (Runtime::HasCurrent()) {
    Runtime::Current().RemoveFrameHandler(this);
  }
  impl_.reset();
}

PhysicsWorld* PhysicsWorld::Current() {
  return Runtime::HasCurrent() ? Runtime::Current().GetService<PhysicsWorld>() : nullptr;
}

bool PhysicsWorld::ApplySettings(const PhysicsSettings& settings, std::string& error) {
  std::string file =
      settings.assetPath.empty() ? "PhysicsSettings" : "assets/" + settings.assetPath + ".json";
  if (!Finite(settings.gravity)) {
    error = file + ": gravity: expected three finite numbers";
    return false;
  }
  // The matrix is built in a local copy and no member is assigned until every check has passed, so
  // a bad pair late in the list leaves the world as it was.
  std::array<uint32_t, 32> masks;
  masks.fill(0xFFFFFFFFu);
  for (size_t i = 0; i < settings.ignoredLayerPairs.size(); ++i) {
    std::string field = "ignoredLayerPairs[" + std::to_string(i) + "]";
    const auto* pair = dynamic_cast<const IgnoredLayerPair*>(settings.ignoredLayerPairs[i].get());
    if (pair == nullptr) {
      error = file + ": " + field + ": expected an IgnoredLayerPair record";
      return false;
    }
    for (auto [name, layer] : {std::pair{"layerA", pair->layerA}, {"layerB", pair->layerB}}) {
      // Must come before the masks are touched: the layer is both an array index and a shift
      // count, and shifting a 32-bit value by 32 or more is undefined.
      if (layer < 0 || layer > 31) {
        error = file + ": " + field + "." + name + ": expected a layer 0..31, got " +
                std::to_string(layer);
        return false;
      }
    }
    // Both directions are cleared to keep the matrix symmetric: the pair 3, 5 clears bit 5 of
    // masks[3] and bit 3 of masks[5]. Repeated pairs change nothing more.
    masks[static_cast<size_t>(pair->layerA)] &= ~(1u << pair->layerB);
    masks[static_cast<size_t>(pair->layerB)] &= ~(1u << pair->layerA);
  }
  SetGravity(settings.gravity);
  queriesHitTriggers_ = settings.queriesHitTriggers;
  // Marking everything dirty is costly, so it is skipped when the matrix is unchanged.
  if (masks != layerMasks_) {
    layerMasks_ = masks;
    impl_->MarkAllDirty();
  }
  return true;
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
  gravity_ = gravity;
  impl_->world.setGravity(ToBt(gravity));
  // Bullet bodies each store their own gravity, so the new world value is followed by an update
  // per body.
  for (auto& bp : impl_->bodies) {
    impl_->ApplyGravity(*bp);
  }
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  // Layer numbers wrap to 0..31, which keeps the shift in range: 33 reads as layer 1.
  return (CollisionMask(a) & (1u << (b & 31))) != 0;
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  // Testing one direction is enough because the matrix is kept symmetric.
  if (LayersCollide(a, b) == collide) {
    return;
  }
  // With a == b both references name the same word, and the two updates set or clear the same bit.
  uint32_t& ma = layerMasks_[static_cast<size_t>(a & 31)];
  uint32_t& mb = layerMasks_[static_cast<size_t>(b & 31)];
  if (collide) {
    ma |= 1u << (b & 31);
    mb |= 1u << (a & 31);
  } else {
    ma &= ~(1u << (b & 31));
    mb &= ~(1u << (a & 31));
  }
  impl_->MarkAllDirty();
}

void PhysicsWorld::RunPhase(FramePhase phase, float deltaTime) {
  if (phase == FramePhase::PhysicsStep) {
    Step(deltaTime);
  }
}

void PhysicsWorld::Step(float seconds) {
  Impl& impl = *impl_;
  impl.Flush();
  impl.SyncFromTransforms(false);
  // Marks this frame as synced, so PrepareQuery does not read the Transforms again for queries
  // later in the same frame.
  impl.syncedFrame = Time::Current().frameCount;
  // maxSubSteps 0: one step of exactly `seconds`; the runtime already keeps the fixed rate.
  impl.world.stepSimulation(seconds, 0, seconds);
  // Poses are written before the contact scan, so code run by the reports sees Transforms from
  // this step.
  impl.WriteDynamicPoses();
  impl.ScanContacts();
}

void PhysicsWorld::AddCollider(Collider& collider) {
  if (collider.world_ == this) {
    return;
  }
  // A collider belongs to one world at a time, so it leaves the old one first.
  if (collider.world_ != nullptr) {
    collider.world_->RemoveCollider(collider);
  }
  auto cp = std::make_unique<ColliderProxy>();
  cp->collider = &collider;
  cp->serial = impl_->nextSerial++;
  // The slot it will have after the push_back below; SwapRemove relies on it.
  cp->index = impl_->colliders.size();
  collider.world_ = this;
  // Stays valid while the list grows or is reordered, since the vector moves the unique_ptr and
  // not the proxy.
  collider.proxy_ = cp.get();
  impl_->MarkDirty(*cp);
  impl_->colliders.push_back(std::move(cp));
}

void PhysicsWorld::RemoveCollider(Collider& collider, bool reportExits) {
  if (collider.world_ != this || collider.proxy_ == nullptr) {
    return;
  }
  Impl& impl = *impl_;
  ColliderProxy& cp = *collider.proxy_;
  // dirtyColliders holds raw pointers, so this entry must go before SwapRemove frees the proxy.
  if (cp.dirty) {
    std::erase(impl.dirtyColliders, &cp);
  }
  impl.Detach(cp);
  collider.world_ = nullptr;
  collider.proxy_ = nullptr;
  SwapRemove(impl.colliders, cp);
  // An object already marked destroyed while it is being disabled belongs to a scene that is
  // being unloaded: its contacts end silently, as the whole scene goes.
  if (collider.gameObject() != nullptr && collider.gameObject()->destroyed()) {
    reportExits = false;
  }
  // Last: the exits may run code that changes the world again.
  impl.contacts.Forget(collider, reportExits);
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
  if (collider.world_ == this && collider.proxy_ != nullptr) {
    impl_->MarkDirty(*collider.proxy_);
  }
}

void PhysicsWorld::AddBody(Rigidbody& body) {
  if (body.world_ == this) {
    return;
  }
  if (body.world_ != nullptr) {
    body.world_->RemoveBody(body);
  }
  auto bp = std::make_unique<BodyProxy>();
  bp->rigidbody = &body;
  bp->index = impl_->bodies.size();
  body.world_ = this;
  body.proxy_ = bp.get();
  bp->assembly = AssemblyOf(body);
  impl_->MarkDirty(*bp);
  impl_->bodies.push_back(std::move(bp));
  // Colliders below it may have been built as static, or as part of a parent's body.
  std::vector<Collider*> below;
  body.gameObject()->GetComponentsInChildren(below);
  for (Collider* c : below) {
    ColliderChanged(*c);
  }
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
  if (body.world_ != this || body.proxy_ == nullptr) {
    return;
  }
  Impl& impl = *impl_;
  BodyProxy& bp = *body.proxy_;
  if (bp.dirty) {
    std::erase(impl.dirtyBodies, &bp);
  }
  impl.RemoveFromWorld(bp);
  // Its colliders become static or join a parent's body at the next rebuild.
  for (auto* list : {&bp.solids, &bp.triggers}) {
    for (ColliderProxy* cp : *list) {
      // The collider must let go of this body before SwapRemove frees the proxy below.
      cp->body = nullptr;
      impl.MarkDirty(*cp);
    }
  }
  body.world_ = nullptr;
  body.proxy_ = nullptr;
  SwapRemove(impl.bodies, bp);
}

void PhysicsWorld::BodyChanged(Rigidbody& body) {
  if (body.world_ == this && body.proxy_ != nullptr) {
    impl_->MarkDirty(*body.proxy_);
  }
}

// Applied to the existing body at once, as is a gravity change; BodyChanged instead marks the
// proxy dirty for the next flush.
void PhysicsWorld::BodyConstraintsChanged(Rigidbody& body) {
  if (body.world_ == this && body.proxy_ != nullptr) {
    impl_->ApplyConstraints(*body.proxy_);
  }
}

void PhysicsWorld::BodyGravityChanged(Rigidbody& body) {
  if (body.world_ == this && body.proxy_ != nullptr) {
    impl_->ApplyGravity(*body.proxy_);
  }
}

Vec3 PhysicsWorld::BodyVelocity(const Rigidbody& body) const {
  // Before the body is built there is no simulated velocity, so the stored start velocity is the
  // answer.
  if (body.proxy_ == nullptr || !body.proxy_->built) {
    return body.pendingVelocity_;
  }
  return FromBt(body.proxy_->body->getLinearVelocity());
}

Vec3 PhysicsWorld::BodyAngularVelocity(const Rigidbody& body) const {
  if (body.proxy_ == nullptr || !body.proxy_->built) {
    return Vec3::Zero();
  }
  return FromBt(body.proxy_->body->getAngularVelocity());
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& body, Vec3 velocity) {
  BodyProxy* bp = body.proxy_;
  // A kinematic body takes its velocity from its Transform's motion, so the value waits until the
  // body becomes dynamic.
  if (bp == nullptr || !bp->built || bp->kinematic) {
    body.pendingVelocity_ = velocity;
    return;
  }
  bp->body->setLinearVelocity(ToBt(velocity));
  // Setting a velocity does not wake a sleeping Bullet body, and a sleeping one would not move.
  bp->body->activate(true);
  // Cleared so that a later rebuild does not bring back an older start velocity.
  body.pendingVelocity_ = Vec3::Zero();
}

}  // namespace engine
