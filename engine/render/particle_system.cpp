/*
 * Simulates particles in one flat vector. Play emits the burst, then each Update ages and moves
 * the live particles and, while playing and looping, emits more at the set rate. Colour and size
 * are computed from age on request, so they are not stored per particle.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"

namespace engine {

LT_REFLECT(ParticleSystem, "ParticleSystem",
           t.Field("material", &ParticleSystem::material)
               .Field("startColor", &ParticleSystem::startColor)
               .Field("endColor", &ParticleSystem::endColor)
               .Field("rate", &ParticleSystem::rate)
               .Field("burst", &ParticleSystem::burst)
               .Field("lifetime", &ParticleSystem::lifetime)
               .Field("speed", &ParticleSystem::speed)
               .Field("spread", &ParticleSystem::spread)
               .Field("size", &ParticleSystem::size)
               .Field("gravity", &ParticleSystem::gravity)
               .Field("maxParticles", &ParticleSystem::maxParticles)
               .Field("loop", &ParticleSystem::loop)
               .Field("playOnAwake", &ParticleSystem::playOnAwake);)

namespace {
// Keeps a bad authored count from reserving unbounded memory.
constexpr int kParticleLimit = 4096;
}  // namespace

void ParticleSystem::Awake() {
  // Uses the same clamp as Emit, so push_back stays within this storage unless maxParticles is
  // raised later.
  particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, kParticleLimit)));
  if (playOnAwake) {
    Play();
  }
}

void ParticleSystem::Play() {
  playing_ = true;
  // Drops the fraction owed from an earlier run. Live particles stay and count against the
  // capacity.
  emitDebt_ = 0;
  Emit(burst);
}

void ParticleSystem::Stop() {
  playing_ = false;
}

void ParticleSystem::Clear() {
  playing_ = false;
  particles_.clear();
}

void ParticleSystem::Update(float deltaTime) {
  Simulate(deltaTime);
}

float ParticleSystem::Random01() {
  // xorshift32
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result is at least 0 and always below 1.
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Emit(int count) {
  const size_t capacity = static_cast<size_t>(std::clamp(maxParticles, 0, kParticleLimit));
  const Vec3 origin = gameObject() != nullptr ? transform()->position() : Vec3{};
  const float cone = std::clamp(spread, 0.0f, 180.0f) * std::numbers::pi_v<float> / 180.0f;
  // Particles beyond the capacity are dropped, not queued for later.
  for (int i = 0; i < count && particles_.size() < capacity; ++i) {
    float azimuth = Random01() * 2 * std::numbers::pi_v<float>;
    // Tilt is measured from straight up, so a spread of 45 reaches 45 degrees to every side.
    float tilt = Random01() * cone;
    Vec3 dir{std::sin(tilt) * std::cos(azimuth), std::cos(tilt),
             std::sin(tilt) * std::sin(azimuth)};
    Particle p;
    p.position = origin;
    // Launch speed varies from 60% to 100% of `speed`: 3 gives 1.8 to 3.
    p.velocity = dir * (speed * (0.6f + 0.4f * Random01()));
    p.spinAxis = Vec3{Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f}.Normalized();
    if (p.spinAxis.SqrLength() == 0) {
      p.spinAxis = Vec3::Up();
    }
    p.spin = Random01() * 6.0f;
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float deltaTime) {
  if (deltaTime <= 0) {
    return;
  }
  // Age and move; dead particles are swapped out (order does not matter for drawing).
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += deltaTime;
    if (p.age >= lifetime) {
      // The last particle fills the gap, and i stays put so that it is also advanced in this step.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity.y -= gravity * deltaTime;
    p.position += p.velocity * deltaTime;
    p.spin += 5.0f * deltaTime;
    ++i;
  }
  if (playing_ && loop && rate > 0) {
    // Carries the fraction between steps: rate 20 at 0.016 s adds 0.32, so the fourth step reaches
    // 1.28, emits one and keeps 0.28.
    emitDebt_ += rate * deltaTime;
    int whole = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(whole);
    Emit(whole);
  }
}

Color ParticleSystem::ColorAt(float age) const {
  float t = lifetime > 0 ? Clamp01(age / lifetime) : 1;
  Color tint = material != nullptr ? material->color : Color{};
  return {Lerp(startColor.r, endColor.r, t) * tint.r, Lerp(startColor.g, endColor.g, t) * tint.g,
          Lerp(startColor.b, endColor.b, t) * tint.b, Lerp(startColor.a, endColor.a, t) * tint.a};
}

float ParticleSystem::SizeAt(float age) const {
  // A lifetime of 0 counts as fully aged, which avoids the division and gives size 0.
  float t = lifetime > 0 ? Clamp01(age / lifetime) : 1;
  return size * (1 - t);
}

}  // namespace engine
