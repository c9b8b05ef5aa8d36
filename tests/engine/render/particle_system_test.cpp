/*
 * Plays a particle effect in a scene and steps it by hand with Simulate, checking emission,
 * lifetime, colour, size and randomness. Make builds the small effect that the tests share, and
 * nothing is emitted until Play is called.
 */
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/scene/runtime.h"

namespace engine {
namespace {

class ParticleTest : public ::testing::Test {
 protected:
  ParticleSystem* Make() {
    GameObject* object = runtime.activeScene().CreateObject("Fx");
    object->transform().SetPosition({1, 2, 3});
    auto* ps = object->AddComponent<ParticleSystem>();
    ps->burst = 8;
    ps->rate = 30;
    ps->lifetime = 0.5f;
    ps->maxParticles = 12;
    return ps;
  }
  Runtime runtime;
};

TEST_F(ParticleTest, PlayBurstsStopEndsEmissionAndParticlesDie) {
  ParticleSystem* ps = Make();
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->aliveCount(), 8);
  for (const auto& p : ps->particles()) {
    EXPECT_EQ(p.position, (Vec3{1, 2, 3}));
    EXPECT_GT(p.velocity.y, 0) << "thrown upward";
  }
  // Looping emission tops up to the authored maximum and never past it.
  for (int i = 0; i < 10; ++i) {
    // Ten steps are 0.4 s, less than the 0.5 s lifetime, so the burst of 8 is still alive. The
    // rate of 30 would add 12 more, but the maximum stops the count at 12.
    ps->Simulate(0.04f);
  }
  EXPECT_LE(ps->aliveCount(), 12);
  EXPECT_GT(ps->aliveCount(), 8);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_GT(ps->aliveCount(), 0) << "particles in flight live out their time";
  // 0.6 s outlasts the 0.5 s lifetime of even the youngest particle.
  ps->Simulate(0.6f);
  EXPECT_EQ(ps->aliveCount(), 0);
}

TEST_F(ParticleTest, ColourAndSizeRunOverTheLifetime) {
  ParticleSystem* ps = Make();
  ps->startColor = {1, 1, 0, 1};
  ps->endColor = {1, 0, 0, 0};
  // The argument is an age in seconds: 0.25 of a 0.5 s lifetime is halfway, so green goes from 1
  // to 0.5.
  Color half = ps->ColorAt(0.25f);
  EXPECT_FLOAT_EQ(half.g, 0.5f);
  EXPECT_FLOAT_EQ(half.a, 0.5f);
  EXPECT_FLOAT_EQ(ps->SizeAt(0), ps->size);
  EXPECT_FLOAT_EQ(ps->SizeAt(1), 0);
}

TEST_F(ParticleTest, EffectsLeaveTheGameRandomSequenceAlone) {
  Random::InitState(42);
  int expected = Random::Range(0, 1000000);
  Random::InitState(42);
  ParticleSystem* ps = Make();
  ps->Play();
  ps->Simulate(0.1f);
  // With the same seed, a single draw taken by the effect would shift this number.
  EXPECT_EQ(Random::Range(0, 1000000), expected);
}

}  // namespace
}  // namespace engine
