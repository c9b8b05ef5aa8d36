/*
 * Checks ray queries against a small scene of colliders built in code: which object a ray reports,
 * at what distance, with which normal and which body. RaycastTest fills the scene in its
 * constructor and runs one frame before its tests cast anything; tests that move or clone objects
 * there run another frame first. Two tests do without the fixture, because it adds a physics world
 * and they need a runtime that has none or gets one late. The last group casts a fan of rays
 * through NearbyRays and compares each with PhysicsWorld::Raycast.
 */
#include <cmath>
#include <vector>

#include "engine/core/quat.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// A player behind the origin, an enemy just ahead, an obstacle 1.2 ahead of the probe origin
// (0, 0.5, 0), a ball to the right and a box turned by 45 degrees to the left.
class RaycastTest : public PhysicsTest {
 protected:
  // Along +z from the probe, the enemy's capsule starts at 0.7 - 0.3 = 0.4 and the obstacle at 1.7
  // - 0.5 = 1.2. The player's trigger lies the other way, its near side at 3 - 0.3 = 2.7. The
  // tests expect these distances, so moving an object here changes their numbers.
  RaycastTest() {
    obstacle = Body(Box("Obstacle", kObstacleLayer, {0, 0.5f, 1.7f}, {1, 1, 1}), true);
    enemy = Body(Capsule("Enemy", kEnemyLayer, {0, 0, 0.7f}), true);
    Capsule("Player", kPlayerLayer, {0, 0, -3}, 0.3f, 1.8f, /*trigger=*/true);
    Object("Ball", 0, {4, 0.5f, 0})->AddComponent<SphereCollider>()->radius = 0.5f;
    GameObject* turned = Box("Turned", 9, {-4, 0.5f, 0}, {1, 1, 1});
    turned->transform().SetRotation(Quat::Euler(0, 45, 0));
    Frames(1);
  }
  // The bodies are kept rather than the objects, since hits report bodies. The other three objects
  // get no body.
  Rigidbody* obstacle = nullptr;
  Rigidbody* enemy = nullptr;
};

TEST_F(RaycastTest, FindsTheNearestColliderOnTheMask) {
  // At height 0.5 a horizontal ray meets the straight side of the enemy and the player, which runs
  // from 0.3 to 1.5, and the ball at its centre, so the expected normals have no vertical part.
  const Vec3 probe{0, 0.5f, 0};
  // The turned box has an edge sqrt(0.5) = 0.7071 nearer than its centre. The ray at z = 0.2
  // passes that edge and meets the face 0.2 farther back, at 4 - 0.7071 + 0.2 = 3.4929. The x and
  // z of that face's unit normal are 0.7071 as well.
  const float diagonal = std::sqrt(0.5f);
  struct Case {
    const char* what;
    Vec3 origin, direction;
    float maxDistance;
    int mask;
    QueryTriggerInteraction triggers;
    const char* expected;  // nullptr: no hit
    float distance = 0;
    Vec3 normal{};
  };
  using Q = QueryTriggerInteraction;
  // Masks hold one bit per layer: 256 is 1 << 8 for the obstacle, 64 is 1 << 6 for the player.
  const Case cases[] = {
      {"obstacle mask passes the enemy and stops at the obstacle",
       probe,
       {0, 0, 1},
       1.25f,
       256,
       Q::UseGlobal,
       "Obstacle",
       1.2f,
       {0, 0, -1}},
      {"obstacle just out of reach", probe, {0, 0, 1}, 1.1f, 256, Q::UseGlobal, nullptr},
      {"direction of any length",
       probe,
       {0, 0, 5},
       1.25f,
       256,
       Q::UseGlobal,
       "Obstacle",
       1.2f,
       {0, 0, -1}},
      {"all layers: the enemy is nearer",
       probe,
       {0, 0, 1},
       kInf,
       kAllLayers,
       Q::UseGlobal,
       "Enemy",
       0.4f,
       {0, 0, -1}},
      {"player mask finds the player's trigger",
       probe,
       {0, 0, -1},
       5,
       64,
       Q::UseGlobal,
       "Player",
       2.7f,
       {0, 0, 1}},
      {"player mask ignores the enemy and the obstacle",
       probe,
       {0, 0, 1},
       5,
       64,
       Q::UseGlobal,
       nullptr},
      {"triggers ignored on request", probe, {0, 0, -1}, 5, 64, Q::Ignore, nullptr},
      {"sphere", probe, {1, 0, 0}, 10, kAllLayers, Q::UseGlobal, "Ball", 3.5f, {-1, 0, 0}},
      {"face of a turned box",
       {0, 0.5f, 0.2f},
       {-1, 0, 0},
       10,
       1 << 9,
       Q::UseGlobal,
       "Turned",
       4 - diagonal + 0.2f,
       {diagonal, 0, diagonal}},
      {"origin inside the collider", {0, 0.5f, 1.7f}, {0, 0, 1}, 5, 256, Q::UseGlobal, nullptr},
      {"zero direction", probe, {0, 0, 0}, 5, kAllLayers, Q::UseGlobal, nullptr},
      {"no distance", probe, {0, 0, 1}, 0, kAllLayers, Q::UseGlobal, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared per case, so a collider found by an earlier case cannot upset the null check after
    // a miss.
    RaycastHit hit;
    bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
    if (c.expected == nullptr) {
      EXPECT_FALSE(found);
      EXPECT_EQ(hit.collider, nullptr);
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.gameObject()->name, c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    // Distance is in world units whatever the length of the direction: for {0, 0, 5} the point is
    // at z = 1.2, not at 6.
    Vec3 expectedPoint = c.origin + c.direction.Normalized() * c.distance;
    EXPECT_NEAR(Distance(hit.point, expectedPoint), 0, 1e-4f);
    EXPECT_NEAR(Distance(hit.normal, c.normal), 0, 1e-4f);
  }
}

TEST_F(RaycastTest, ReportsTheBodyOfTheCollider) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 1}, hit, 2, 256));
  EXPECT_EQ(hit.rigidbody, obstacle);
  // Reusing the hit also shows that the body left from the previous cast is overwritten with null.
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {1, 0, 0}, hit, 10, kAllLayers));
  EXPECT_EQ(hit.rigidbody, nullptr);  // the ball is static
}

// The object and the layer come from the child that holds the collider, while the body is the one
// on the parent.
TEST_F(RaycastTest, ChildCollidersOfABodyKeepTheirOwnObjectAndLayer) {
  GameObject* body = Object("Body", 0, {0, 0, 10});
  Rigidbody* rb = Body(body, true);
  GameObject* head = scene().CreateObject("Head", &body->transform());
  head->layer = kPlayerLayer;
  head->transform().SetLocalPosition({0, 2, 0});
  head->AddComponent<SphereCollider>()->radius = 0.25f;
  GameObject* torso = scene().CreateObject("Torso", &body->transform());
  torso->layer = kEnemyLayer;
  torso->transform().SetLocalPosition({0, 1, 0});
  torso->AddComponent<BoxCollider>()->size = {0.6f, 1, 0.4f};
  Frames(1);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-5, 2, 10}, {1, 0, 0}, hit, 10, kAllLayers));
  EXPECT_EQ(hit.gameObject(), head);
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_EQ(hit.rigidbody->gameObject(), body);
  EXPECT_NEAR(hit.distance, 4.75f, 1e-4f);

  // The torso is 0.6 wide, so its side is at x = -0.3, 4.7 from the start. The head begins at
  // height 1.75 and is not in the way.
  ASSERT_TRUE(Physics::Raycast({-5, 1, 10}, {1, 0, 0}, hit, 10, kAllLayers));
  EXPECT_EQ(hit.gameObject(), torso);
  EXPECT_NEAR(hit.distance, 4.7f, 1e-4f);
  // The torso is on the enemy layer: the player mask sees through it.
  EXPECT_FALSE(Physics::Raycast({-5, 1, 10}, {1, 0, 0}, hit, 10, 1 << kPlayerLayer));
}

TEST_F(RaycastTest, FollowsObjectsMovedByCodeFromTheNextFrame) {
  enemy->transform()->SetPosition({5, 0, 5});
  Frames(1);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 1}, hit, 1, 1 << kEnemyLayer));
  ASSERT_TRUE(Physics::Raycast({5, 0.5f, 0}, {0, 0, 1}, hit, 10, 1 << kEnemyLayer));
  EXPECT_NEAR(hit.distance, 4.7f, 1e-4f);

  // A static collider moved by code follows as well.
  GameObject* ball = scene().Find("Ball");
  ball->transform().SetPosition({4, 0.5f, 3});
  Frames(1);
  // With a radius of 0.5 the ball at z = 3 is clear of a ray along z = 0. Mask 1 is layer 0, where
  // the ball is the only collider.
  EXPECT_FALSE(Physics::Raycast({0, 0.5f, 0}, {1, 0, 0}, hit, 10, 1));
  EXPECT_TRUE(Physics::Raycast({0, 0.5f, 3}, {1, 0, 0}, hit, 10, 1));
}

// No frame runs after either SetActive call, so the change has to reach queries at once.
TEST_F(RaycastTest, InactiveObjectsAreNotHitAndComeBackWhenActivated) {
  GameObject* go = obstacle->gameObject();
  go->SetActive(false);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 1}, hit, 2, 256));
  go->SetActive(true);
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 1}, hit, 2, 256));
  EXPECT_EQ(hit.gameObject(), go);
}

TEST_F(RaycastTest, AClonedObjectGetsItsOwnShape) {
  // The copy needs a shape and a body of its own: if it shared the template's, one of the two
  // places checked below would be empty.
  GameObject* copy = scene().Instantiate(*obstacle->gameObject());
  copy->transform().SetPosition({10, 0.5f, 1.7f});
  Frames(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({10, 0.5f, 0}, {0, 0, 1}, hit, 2, 256));
  EXPECT_EQ(hit.gameObject(), copy);
  EXPECT_NE(hit.rigidbody, obstacle);
  EXPECT_NEAR(hit.distance, 1.2f, 1e-4f);
  // The template is where it was.
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 1}, hit, 2, 256));
  EXPECT_EQ(hit.rigidbody, obstacle);
}

TEST_F(RaycastTest, SettingsCanMakeQueriesMissTriggers) {
  world_->SetQueriesHitTriggers(false);
  RaycastHit hit;
  // Without a trigger argument the cast follows the world's setting; Collide overrides that for a
  // single call.
  EXPECT_FALSE(Physics::Raycast({0, 0.5f, 0}, {0, 0, -1}, hit, 5, 64));
  EXPECT_TRUE(
      Physics::Raycast({0, 0.5f, 0}, {0, 0, -1}, hit, 5, 64, QueryTriggerInteraction::Collide));
}

// The box lies in the ray's path, as the next test shows with the same ray, so the miss comes from
// the absent world. The body stays in place although it is given a velocity.
TEST(RaycastWithoutWorld, HitsNothingAndComponentsStayQuiet) {
  Runtime runtime;
  RegisterPhysicsTypes();
  GameObject* go = runtime.activeScene().CreateObject("Box");
  go->AddComponent<BoxCollider>();
  Rigidbody* rb = go->AddComponent<Rigidbody>();
  rb->SetKinematic(true);
  rb->SetConstraints(RigidbodyConstraints::FreezeAll);
  rb->SetVelocity({1, 0, 0});
  runtime.RunFrame(1.0f / 60.0f);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 10, kAllLayers));
  EXPECT_EQ(go->transform().position(), Vec3::Zero());
  // Nothing is asserted after this: disabling the components without a world just has to run
  // through.
  go->SetActive(false);
  runtime.RunFrame(1.0f / 60.0f);
}

// Off stands nearer to the ray's start than On, so hitting On first proves that the inactive
// collider was left out.
TEST(RaycastWithoutWorld, AWorldCreatedLaterTakesTheEnabledColliders) {
  Runtime runtime;
  RegisterPhysicsTypes();
  GameObject* on = runtime.activeScene().CreateObject("On");
  on->AddComponent<BoxCollider>();
  GameObject* off = runtime.activeScene().CreateObject("Off");
  off->transform().SetPosition({0, 0, -2});
  off->AddComponent<BoxCollider>();
  off->SetActive(false);
  // The colliders exist before the world, which has to pick them up as it is added: no frame runs
  // before the first cast.
  runtime.AddService(std::make_unique<PhysicsWorld>());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 10, kAllLayers));
  EXPECT_EQ(hit.gameObject(), on);
  off->SetActive(true);
  ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 10, kAllLayers));
  EXPECT_EQ(hit.gameObject(), off);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// Every hit of a fan of rays from each origin, cast one by one and through one broadphase search.
void ExpectTheSameHitsAsSingleRays(PhysicsWorld& world, const std::vector<Vec3>& origins,
                                   float reach, int mask) {
  for (const Vec3& origin : origins) {
    const NearbyRays rays(world, origin, reach, mask);
    for (int k = 0; k < 72; ++k) {
      // Steps of 5 degrees close the circle; k = 18 gives 90 degrees, along +x. Every third ray is
      // tilted up by 0.1, which makes it about 1.005 long, so directions that are not unit length
      // are compared too.
      const float angle = static_cast<float>(k) * 5 * 3.14159265f / 180;
      const Vec3 direction{std::sin(angle), k % 3 == 0 ? 0.1f : 0.0f, std::cos(angle)};
      RaycastHit single, batched;
      const bool one =
          world.Raycast(origin, direction, single, reach, mask, QueryTriggerInteraction::UseGlobal);
      const bool many = rays.Raycast(direction, batched);
      SCOPED_TRACE(::testing::Message()
                   << "origin " << origin.x << "," << origin.z << " ray " << k);
      // A mismatch here leaves only this helper, and the caller goes on with its next mask. The
      // values below are compared without tolerance: both ways must arrive at the same floats.
      ASSERT_EQ(one, many);
      EXPECT_EQ(single.collider, batched.collider);
      EXPECT_EQ(single.distance, batched.distance);
      EXPECT_EQ(single.normal, batched.normal);
    }
  }
}

TEST_F(RaycastTest, RaysFromOnePointThroughOneSearchHitWhatSingleRaysHit) {
  const std::vector<Vec3> origins = {{0, 0.5f, 0}, {1, 0.5f, -1}, {-2, 0.3f, 1}, {3, 0.5f, 3}};
  for (int mask : {kAllLayers, 64, 256, 1 << 9}) {
    SCOPED_TRACE(mask);
    ExpectTheSameHitsAsSingleRays(*PhysicsWorld::Current(), origins, 5, mask);
  }
}

// The ring and the fixture's obstacle put kCapacity + 9 colliders on this layer within reach.
TEST_F(RaycastTest, RaysFromOnePointWithMoreCandidatesThanTheSearchHoldsStillHitTheSame) {
  // A ring of boxes round the probe, more than NearbyRays keeps.
  for (int i = 0; i < NearbyRays::kCapacity + 8; ++i) {
    const float angle = static_cast<float>(i) * 2 * 3.14159265f / (NearbyRays::kCapacity + 8);
    Box("Ring", kObstacleLayer, {3 * std::sin(angle), 0.5f, 3 * std::cos(angle)}, {0.3f, 1, 0.3f});
  }
  Frames(1);
  const NearbyRays rays(*PhysicsWorld::Current(), {0, 0.5f, 0}, 5, 256);
  // A count equal to the capacity shows that the search was full; otherwise the comparison would
  // only repeat the test above.
  EXPECT_EQ(rays.candidates(), NearbyRays::kCapacity);
  ExpectTheSameHitsAsSingleRays(*PhysicsWorld::Current(), {{0, 0.5f, 0}}, 5, 256);
}

}  // namespace
}  // namespace engine::testing
