/*
 * Lets bodies fall, be held and come to rest, and compares their positions and speeds with numbers
 * worked out for steps of 0.02 s inside frames of 1/60 s. FallTest starts from a standing
 * kinematic capsule; most of its tests release it with SetKinematic(false), run frames and read
 * the transform back. The last test builds its own scene on the plain fixture.
 */
#include "tests/engine/physics/physics_fixture.h"
#include "tests/support/error_log.h"

namespace engine::testing {
namespace {

// An enemy as the level places it: a kinematic capsule that may not turn.
class FallTest : public PhysicsTest {
 protected:
  FallTest() {
    enemy = Capsule("Enemy", kEnemyLayer, {0, 0, 0});
    rb = Body(enemy, true);
    rb->constraints = static_cast<int32_t>(RigidbodyConstraints::FreezeRotation);
    Frames(3);
  }
  GameObject* enemy = nullptr;
  Rigidbody* rb = nullptr;
};

TEST_F(FallTest, AKinematicBodyFollowsItsTransformAndStaysThere) {
  enemy->transform().SetPosition({2, 0, 3});
  Frames(30);
  EXPECT_EQ(enemy->transform().position(), (Vec3{2, 0, 3}));
  EXPECT_TRUE(rb->isKinematicNow());
}

TEST_F(FallTest, ReleasedBodiesFallFromWhereTheyStandUnlessHeld) {
  struct Case {
    const char* what;
    RigidbodyConstraints constraints;
    bool useGravity;
    bool falls;
  };
  const Case cases[] = {
      {"constraints cleared", RigidbodyConstraints::None, true, true},
      {"rotation still frozen", RigidbodyConstraints::FreezeRotation, true, true},
      {"height frozen", RigidbodyConstraints::FreezePositionY, true, false},
      {"no gravity", RigidbodyConstraints::None, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous round may end at a speed of about -29.4. Going kinematic has to drop it,
    // because the values expected below assume a start from rest.
    rb->SetKinematic(true);
    Frames(1);
    // Moved by its agent in the frame it drops.
    enemy->transform().SetPosition({2, 0, 3});
    // No frame runs between the move and the release, so the fall has to start from the
    // transform's new place.
    rb->SetKinematic(false);
    rb->SetConstraints(c.constraints);
    rb->SetUseGravity(c.useGravity);
    EXPECT_FALSE(rb->isKinematicNow());
    EXPECT_EQ(rb->constraintsNow(), c.constraints);

    // 60 frames of 1/60 s hold 50 steps of 0.02 s.
    Frames(60);
    Vec3 p = enemy->transform().position();
    EXPECT_FLOAT_EQ(p.x, 2);
    EXPECT_FLOAT_EQ(p.z, 3);
    if (!c.falls) {
      EXPECT_NEAR(p.y, 0, 1e-5f);
      EXPECT_NEAR(rb->velocity().y, 0, 1e-5f);
    } else {
      // Each step adds g * dt to the speed and then moves: 9.81 * 0.02^2 * (1 + ... + 50).
      EXPECT_NEAR(p.y, -9.81f * 0.0004f * 1275, 0.01f);
      EXPECT_NEAR(rb->velocity().y, -9.81f, 0.01f);
      // Nothing below it: it keeps falling and speeding up.
      Frames(120);
      // With 3 s in all, 150 steps give a speed of 29.43 and a drop of about 44.4.
      EXPECT_NEAR(rb->velocity().y, -9.81f * 3, 0.03f);
      EXPECT_LT(enemy->transform().position().y, -40);
    }
    enemy->transform().SetPosition({0, 0, 0});
    rb->SetUseGravity(true);
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  }
}

TEST_F(FallTest, AFallingBodyIsHitByRaysWhereItIsNow) {
  rb->SetKinematic(false);
  Frames(60);
  float y = enemy->transform().position().y;
  RaycastHit hit;
  // The capsule is 1.8 high, so 0.9 above its feet is its middle. After a fall of about 5 its top
  // is near -3.2, and the old place is empty.
  ASSERT_TRUE(Physics::Raycast({-5, y + 0.9f, 0}, {1, 0, 0}, hit, 10, 1 << kEnemyLayer));
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_FALSE(Physics::Raycast({-5, 0.9f, 0}, {1, 0, 0}, hit, 10, 1 << kEnemyLayer));
}

TEST_F(FallTest, AnInvalidMassIsReportedAndReplaced) {
  test_support::ErrorLog errors;
  rb->mass = -2;
  rb->SetKinematic(false);
  Frames(60);
  // One line after 60 frames: the mass is reported once, not at each step, and the body still
  // falls.
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_EQ(errors.lines[0], "Rigidbody on \"Enemy\": mass: expected a positive number, got -2");
  EXPECT_LT(enemy->transform().position().y, -4);
}

// A dynamic body pushed by nothing rests on static ground and on a kinematic platform.
TEST_F(PhysicsTest, ADynamicBodyRestsOnStaticAndKinematicGround) {
  Box("Ground", 0, {0, -0.5f, 0}, {4, 1, 4});
  GameObject* platform = Box("Platform", 0, {10, -0.5f, 0}, {4, 1, 4});
  Body(platform, true);
  GameObject* a = Object("A", 0, {0, 1, 0});
  a->AddComponent<SphereCollider>()->radius = 0.25f;
  Body(a, false);
  GameObject* b = Object("B", 0, {10, 1, 0});
  b->AddComponent<SphereCollider>()->radius = 0.25f;
  Body(b, false);
  // Both tops are at height 0, so the balls rest with their centres at 0.25. Falling 0.75 takes
  // about 0.4 s of these 2 s.
  Frames(120);
  EXPECT_NEAR(a->transform().position().y, 0.25f, 0.02f);
  EXPECT_NEAR(b->transform().position().y, 0.25f, 0.02f);
}

}  // namespace
}  // namespace engine::testing
