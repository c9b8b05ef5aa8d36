/*
 * Checks how a transform turns local placement into world placement and back, how changing parents
 * treats each of them, and how a facing direction becomes a rotation. The tests share a parent
 * that is moved, turned and scaled at once, so a step left out or done in the wrong order gives a
 * different number. Expected values are worked out by hand and compared within a small tolerance.
 */
#include "engine/scene/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "engine/scene/scene.h"

namespace engine {
namespace {

constexpr float kEps = 1e-5f;

void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, kEps);
  EXPECT_NEAR(actual.y, expected.y, kEps);
  EXPECT_NEAR(actual.z, expected.z, kEps);
}

// Same rotation (q and -q are the same turn).
void ExpectSameRotation(Quat a, Quat b) {
  // For unit quaternions the dot product is 1 when they are equal and -1 when one is the negation
  // of the other, hence the absolute value.
  float dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  EXPECT_NEAR(std::fabs(dot), 1.0f, kEps);
}

class TransformTest : public ::testing::Test {
 protected:
  // Parent at (1, 0, 0), turned 90 degrees about y (its +z points along world +x), scale 2.
  void SetUp() override {
    parent_ = &scene_.CreateObject("Parent")->transform();
    parent_->SetLocalPosition({1, 0, 0});
    parent_->SetLocalRotation(Quat::Euler(0, 90, 0));
    parent_->SetLocalScale({2, 2, 2});
    child_ = &scene_.CreateObject("Child", parent_)->transform();
  }

  Scene scene_{"T"};
  Transform* parent_ = nullptr;
  Transform* child_ = nullptr;
};

TEST_F(TransformTest, WorldPlacementComposesTheParentChain) {
  child_->SetLocalPosition({0, 0, 1});
  child_->SetLocalRotation(Quat::Euler(0, 90, 0));
  child_->SetLocalScale({0.5f, 1, 1});
  // Local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0), then moved by (1, 0, 0).
  ExpectNear(child_->position(), {3, 0, 0});
  // Two turns of 90 degrees about y add up to 180, so +z ends up along -z.
  ExpectNear(child_->forward(), {0, 0, -1});
  ExpectNear(child_->lossyScale(), {1, 2, 2});
  ExpectNear(parent_->TransformPoint({0, 1, 1}), {3, 2, 0});
  ExpectNear(parent_->InverseTransformPoint({3, 2, 0}), {0, 1, 1});

  child_->SetPosition({1, 4, -2});
  ExpectNear(child_->position(), {1, 4, -2});
  // Undoing the parent in reverse order: minus its position gives (0, 4, -2), turning back gives
  // (2, 4, 0), and halving gives (1, 2, 0).
  ExpectNear(child_->localPosition(), {1, 2, 0});
  child_->SetRotation(Quat::Identity());
  ExpectSameRotation(child_->rotation(), Quat::Identity());
}

TEST_F(TransformTest, SetParentKeepsTheWorldPlacementOrTheLocalOne) {
  Transform* other = &scene_.CreateObject("Other")->transform();
  other->SetLocalPosition({5, 5, 5});
  other->SetLocalRotation(Quat::Euler(30, -45, 10));
  other->SetLocalScale({0.5f, 0.5f, 0.5f});
  Vec3 worldPos = other->position();
  Quat worldRot = other->rotation();

  other->SetParent(child_, true);
  EXPECT_EQ(other->parent(), child_);
  ASSERT_EQ(child_->childCount(), 1);
  EXPECT_EQ(child_->GetChild(0), other);
  ExpectNear(other->position(), worldPos);
  ExpectSameRotation(other->rotation(), worldRot);
  // The chain above has scale 2, so the local scale has to become 0.25 for the world scale to stay
  // 0.5.
  ExpectNear(other->lossyScale(), {0.5f, 0.5f, 0.5f});

  // Back to the root keeping the world placement, then under the parent keeping the local one.
  other->SetParent(nullptr, true);
  EXPECT_EQ(child_->childCount(), 0);
  ExpectNear(other->position(), worldPos);
  // With no parent, local and world placement are the same.
  ExpectNear(other->localPosition(), worldPos);
  other->SetParent(parent_, false);
  ExpectNear(other->localPosition(), worldPos);
  // The local (5, 5, 5) is now read in the parent's space, which puts the object at (11, 10, -10).
  ExpectNear(other->position(), parent_->TransformPoint(worldPos));
  EXPECT_EQ(parent_->childCount(), 2);
}

TEST_F(TransformTest, SetParentRefusesItselfAndItsDescendantsAsTheParent) {
  Transform* grandchild = &scene_.CreateObject("Grandchild")->transform();
  grandchild->SetParent(child_, false);
  const Vec3 before = child_->position();
  // child_ sits below parent_; none of these may become the parent of parent_ or child_.
  const std::pair<Transform*, Transform*> loops[] = {
      {parent_, parent_}, {parent_, child_}, {parent_, grandchild}, {child_, grandchild}};
  // The grandchild pairs need a check of the whole ancestor chain, not just of the direct parent.
  // A refusal returns false and leaves the links on both sides as they were.
  for (auto [moved, newParent] : loops) {
    Transform* oldParent = moved->parent();
    EXPECT_FALSE(moved->SetParent(newParent, true));
    EXPECT_EQ(moved->parent(), oldParent);
  }
  EXPECT_EQ(parent_->parent(), nullptr);
  ASSERT_EQ(parent_->childCount(), 1);
  ASSERT_EQ(child_->childCount(), 1);
  EXPECT_EQ(grandchild->childCount(), 0);
  ExpectNear(child_->position(), before);
  // Moving a descendant up is no loop.
  EXPECT_TRUE(grandchild->SetParent(parent_, true));
  EXPECT_EQ(parent_->childCount(), 2);
}

TEST_F(TransformTest, SetForwardPointsPlusZAlongTheDirectionWithWorldUpKept) {
  struct Case {
    Vec3 direction;
    Vec3 forward;
  };
  // Each part of (1, 0, 1) scaled to length 1: directions need not be unit vectors.
  const float h = std::sqrt(0.5f);
  for (Case c : {Case{{1, 0, 1}, {h, 0, h}}, Case{{0, 0, -3}, {0, 0, -1}},
                 Case{{-2, 0, 0}, {-1, 0, 0}}, Case{{0, 1, 1}, {0, h, h}}}) {
    // Under the turned parent the result is the same in world space.
    for (Transform* t : {parent_, child_}) {
      t->SetForward(c.direction);
      ExpectNear(t->forward(), c.forward);
      // A level right vector means no roll, even for the direction that pitches up by 45 degrees.
      EXPECT_NEAR(t->right().y, 0, kEps) << "no roll";
      EXPECT_GT(t->up().y, 0);
    }
  }
  Quat before = child_->rotation();
  // A zero vector has no direction, so the rotation stays as it is.
  child_->SetForward({0, 0, 0});
  ExpectSameRotation(child_->rotation(), before);
}

}  // namespace
}  // namespace engine
