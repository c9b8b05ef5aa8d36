/*
 * Checks that physics settings reach the world completely or not at all, and that the physics
 * types are registered with the expected fields. The settings tests fill a PhysicsSettings in
 * code, pass it to ApplySettings and read the result back through the world's getters and, for
 * gravity, a falling ball. The last test looks only at the type registry and needs no world.
 */
#include "engine/physics/physics_settings.h"

#include <cmath>

#include "engine/scene/reflection.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

// The settings own the new record. Layers are not range-checked here, so the refusal cases can
// pass 40 or -1 through to ApplySettings.
void Ignore(PhysicsSettings& settings, int a, int b) {
  auto pair = std::make_unique<IgnoredLayerPair>();
  pair->layerA = a;
  pair->layerB = b;
  settings.ignoredLayerPairs.push_back(std::move(pair));
}

// The pair list accepts any Record, so this one compiles as an entry and has to be refused by its
// type at run time.
class Unrelated : public Record {
 public:
  LT_REFLECT_DECLARE()
};

TEST_F(PhysicsTest, SettingsSetGravityAndTheLayerMatrix) {
  PhysicsSettings settings;
  settings.gravity = {0, -20, 0};
  Ignore(settings, kPlayerLayer, kEnemyLayer);
  Ignore(settings, 3, 3);
  std::string error;
  ASSERT_TRUE(world_->ApplySettings(settings, error)) << error;
  EXPECT_EQ(world_->gravity(), (Vec3{0, -20, 0}));
  EXPECT_FALSE(world_->LayersCollide(kPlayerLayer, kEnemyLayer));
  // The pair was given in one order only, yet it has to hold both ways round.
  EXPECT_FALSE(world_->LayersCollide(kEnemyLayer, kPlayerLayer));
  EXPECT_FALSE(world_->LayersCollide(3, 3));
  EXPECT_TRUE(world_->LayersCollide(kPlayerLayer, kPlayerLayer));
  EXPECT_TRUE(world_->LayersCollide(kEnemyLayer, kObstacleLayer));
  // The mask has one bit for each layer that layer 3 collides with; ignoring itself clears bit 3
  // alone.
  EXPECT_EQ(world_->CollisionMask(3), ~(1u << 3));

  GameObject* ball = Object("Ball", 0, {0, 0, 0});
  ball->AddComponent<SphereCollider>();
  Rigidbody* rb = Body(ball, false);
  Frames(60);
  // Sixty frames make one second, so gravity of -20 gives a speed of -20.
  EXPECT_NEAR(rb->velocity().y, -20, 0.01f);
}

TEST_F(PhysicsTest, BadSettingsAreRefusedWithTheFileAndFieldAndChangeNothing) {
  struct Case {
    const char* what;
    void (*spoil)(PhysicsSettings&);
    const char* message;
  };
  const Case cases[] = {
      {"layer above 31", [](PhysicsSettings& s) { Ignore(s, 2, 40); },
       "assets/physics.json: ignoredLayerPairs[1].layerB: expected a layer 0..31, got 40"},
      {"negative layer", [](PhysicsSettings& s) { Ignore(s, -1, 2); },
       "assets/physics.json: ignoredLayerPairs[1].layerA: expected a layer 0..31, got -1"},
      {"record of another type",
       [](PhysicsSettings& s) { s.ignoredLayerPairs.push_back(std::make_unique<Unrelated>()); },
       "assets/physics.json: ignoredLayerPairs[1]: expected an IgnoredLayerPair record"},
      {"gravity not a number", [](PhysicsSettings& s) { s.gravity.y = std::nanf(""); },
       "assets/physics.json: gravity: expected three finite numbers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsSettings settings;
    settings.assetPath = "physics";
    settings.gravity = {0, -1, 0};
    // A valid pair goes first, which puts the spoiled entry at index 1 in the messages. It also
    // exposes partial application: if pairs were applied as they were read, layers 1 and 2 would
    // no longer collide.
    Ignore(settings, 1, 2);
    c.spoil(settings);
    std::string error;
    EXPECT_FALSE(world_->ApplySettings(settings, error));
    EXPECT_EQ(error, c.message);
    // Still the world's starting value, not the -1 from the refused settings. All cases share one
    // world, so a leak from one would show in the next.
    EXPECT_EQ(world_->gravity(), (Vec3{0, -9.81f, 0}));
    EXPECT_TRUE(world_->LayersCollide(1, 2));
  }
}

TEST(PhysicsTypes, ContentKnowsTheTypesAndTheirFields) {
  RegisterPhysicsTypes();
  struct Case {
    const char* type;
    std::vector<const char*> fields;
  };
  // Field order is part of the check; the collider types list center and isTrigger before their
  // own fields.
  const Case cases[] = {
      {"Rigidbody", {"mass", "useGravity", "isKinematic", "constraints"}},
      {"BoxCollider", {"center", "isTrigger", "size"}},
      {"SphereCollider", {"center", "isTrigger", "radius"}},
      {"CapsuleCollider", {"center", "isTrigger", "radius", "height", "direction"}},
      {"PhysicsSettings", {"gravity", "queriesHitTriggers", "ignoredLayerPairs"}},
      {"IgnoredLayerPair", {"layerA", "layerB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const TypeInfo* type = TypeRegistry::Instance().Find(c.type);
    ASSERT_NE(type, nullptr);
    std::vector<std::string> names;
    type->ForEachField([&](const FieldInfo& f) { names.push_back(f.name); });
    // Turned into strings so that text is compared rather than pointers.
    EXPECT_EQ(names, std::vector<std::string>(c.fields.begin(), c.fields.end()));
  }
}

}  // namespace
}  // namespace engine::testing

// The body lists no fields, so it only discards t.
LT_REFLECT(engine::testing::Unrelated, "TestUnrelatedRecord", (void)t;)
