// Reading the contacts of a step out of Bullet's manifolds.

#include "engine/physics/physics_internal.h"

namespace engine {
namespace {

// Solids count as touching up to this gap (world units), which keeps a body resting on the
// ground from flickering between enter and exit; triggers need a real overlap.
constexpr float kContactOffset = 0.01f;

// The collider of `object` that a contact point belongs to (`index` is the compound child).
ColliderProxy* PartOf(const btCollisionObject* object, int index) {
  if (object->getUserIndex() == kColliderProxy) {
    return static_cast<ColliderProxy*>(object->getUserPointer());
  }
  auto* bp = static_cast<BodyProxy*>(object->getUserPointer());
  if (bp->solids.size() == 1) {
    return bp->solids[0];
  }
  if (index < 0 || static_cast<size_t>(index) >= bp->solids.size()) {
    return nullptr;
  }
  return bp->solids[static_cast<size_t>(index)];
}

}  // namespace

void PhysicsWorld::Impl::ScanContacts() {
  contacts.BeginStep();
  int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) {
      continue;
    }
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      float gap = p.getDistance();
      if (trigger ? gap >= 0 : gap >= kContactOffset) {
        continue;
      }
      ColliderProxy* a = PartOf(o0, p.m_index0);
      ColliderProxy* b = PartOf(o1, p.m_index1);
      if (a == nullptr || b == nullptr) {
        continue;
      }
      Vec3 point = (FromBt(p.getPositionWorldOnA()) + FromBt(p.getPositionWorldOnB())) * 0.5f;
      contacts.Found(a->serial, *a->collider, b->serial, *b->collider, trigger, point);
    }
  }
  contacts.EndStep();
}

}  // namespace engine
