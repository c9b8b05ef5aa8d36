#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

// A simple CPU particle effect: small tumbling low-poly bits thrown up from the object's
// position in world space, coloured from startColor to endColor over their life and fading
// out. `burst` particles come out at Play; while playing, a looping system emits `rate` more per
// second. Storage for maxParticles is made when the object awakes; nothing is allocated after.
class ParticleSystem : public Component {
 public:
  LT_REFLECT_DECLARE()

  Material* material = nullptr;  // optional; its colour tints the particles
  Color startColor{1, 0.9f, 0.3f, 1};
  Color endColor{1, 0.4f, 0.1f, 0};
  float rate = 20;        // particles per second while playing and looping
  int32_t burst = 10;     // particles emitted by each Play
  float lifetime = 0.8f;  // seconds
  float speed = 3;        // world units per second at emission
  float spread = 45;      // degrees of the emission cone around world up
  float size = 0.15f;     // world units at birth; particles shrink to nothing
  float gravity = 6;      // world units per second squared, downward
  int32_t maxParticles = 64;
  bool loop = true;
  bool playOnAwake = false;

  void Awake() override;
  void Update(float deltaTime) override;

  void Play();
  // Stops emitting; particles in flight live out their time.
  void Stop();
  // Stops emitting and removes every particle.
  void Clear();
  bool isPlaying() const { return playing_; }

  struct Particle {
    Vec3 position;
    Vec3 velocity;
    Vec3 spinAxis;
    float age = 0;
    float spin = 0;
  };
  const std::vector<Particle>& particles() const { return particles_; }
  int aliveCount() const { return static_cast<int>(particles_.size()); }
  // Colour of a particle at `age` seconds, with the material's tint.
  Color ColorAt(float age) const;
  float SizeAt(float age) const;

  // Advances the particles by `deltaTime` seconds (Update calls it).
  void Simulate(float deltaTime);

 private:
  void Emit(int count);
  float Random01();

  std::vector<Particle> particles_;
  bool playing_ = false;
  float emitDebt_ = 0;
  // The effect's own generator: particles never draw from the game's random sequence, so a
  // level plays the same with or without them.
  uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace engine
