#include "bot/human_sight.h"

#include <algorithm>
#include <cmath>

namespace bot {
namespace {

constexpr float kFramesPerSecond = 60.f;
// A falling body is seen while its top still shows above the floor: a body about 1.8 tall is
// out of sight once its middle is this deep. A player cannot tell the depth at which it stops
// catching the character (1.2), so keeps away from it until then.
constexpr float kOutOfSightDepth = -2.f;
// A chaser's motion is judged over this many frames (a tenth of a second) before the late frame
// seen; a chaser is the same one in both when it moved less than kMatchReach (it runs 0.32 in
// that time).
constexpr size_t kMotionFrames = 6;
constexpr float kMatchReach = 0.8f;
// An enemy moves less than this from one frame to the next (it runs 0.05).
constexpr float kSameEnemyReach = 0.3f;

}  // namespace

HumanSight::HumanSight(const Persona& persona)
    : persona_(persona),
      delay_(static_cast<size_t>(std::lround(persona.reactionSeconds * kFramesPerSecond))) {
  // Seeing without a delay still needs one slot to cut the frame down in; with one, the ring
  // also holds the frames the motion of the chasers is judged over.
  bool cuts = !persona.seesOffScreen || !persona.seesSinkDepth;
  if (delay_ > 0 || cuts) {
    ring_.resize(delay_ > 0 ? delay_ + kMotionFrames + 1 : 1);
    newest_ = ring_.size() - 1;  // the first frame goes to slot 0
  }
}

const Observation& HumanSight::See(const Observation& now) {
  if (ring_.empty()) {
    return now;
  }
  const size_t size = ring_.size();
  newest_ = (newest_ + 1) % size;
  ring_[newest_] = now;
  Remember(ring_[newest_]);
  CutToScreen(ring_[newest_]);
  stored_ = std::min(stored_ + 1, size);
  // Until the ring has filled, the oldest frame there is stands for those before it.
  const size_t back = std::min(stored_ - 1, delay_);
  seen_ = ring_[(newest_ + size - back) % size];
  // A player knows where their own hand has taken the character: the brain predicts the
  // outcome of its own movements (a forward model: Wolpert, Ghahramani and Jordan 1995), so the
  // character, its heading and the trail it draws are seen as they are now; the rest is late.
  seen_.playerPosition = now.playerPosition;
  seen_.playerForward = now.playerForward;
  seen_.trail.assign(now.trail.begin(), now.trail.end());
  if (delay_ > 0 && back + kMotionFrames < stored_) {
    Extrapolate(ring_[(newest_ + size - back - kMotionFrames) % size]);
  }
  return seen_;
}

// People judge where a moving thing is now from how it moved (motion extrapolation: Nijhawan
// 1994), so each chaser is carried on along its late-seen motion for the reaction time: right
// while it runs straight, wrong when it turns.
void HumanSight::Extrapolate(const Observation& before) {
  for (SeenEnemy& enemy : seen_.enemies) {
    if (!enemy.chasing) {
      continue;
    }
    const SeenEnemy* match = nullptr;
    float nearest = kMatchReach;
    for (const SeenEnemy& earlier : before.enemies) {
      float d = (earlier.position - enemy.position).Length();
      if (d < nearest) {
        nearest = d;
        match = &earlier;
      }
    }
    if (match != nullptr) {
      engine::Vec3 perFrame =
          (enemy.position - match->position) / static_cast<float>(kMotionFrames);
      enemy.position += perFrame * static_cast<float>(delay_);
    }
  }
}

// A player remembers where each enemy stood when it was last on the screen (the start screen
// shows them all). Enemies are told apart from frame to frame by how little they move in one.
void HumanSight::Remember(Observation& frame) {
  if (persona_.seesOffScreen) {
    return;
  }
  nextMemory_.clear();
  for (const SeenEnemy& enemy : frame.enemies) {
    Memory memory{enemy.position, enemy, false};
    float nearest = kSameEnemyReach;
    for (const Memory& earlier : memory_) {
      float d = (earlier.actual - enemy.position).Length();
      if (d < nearest) {
        nearest = d;
        memory.seen = earlier.seen;
        memory.known = earlier.known;
      }
    }
    if (enemy.onScreen) {
      memory.seen = enemy;
      memory.known = true;
    }
    nextMemory_.push_back(memory);
  }
  std::swap(memory_, nextMemory_);
  // Off the screen, an enemy is where it was last seen, or unknown.
  for (size_t i = 0; i < frame.enemies.size(); ++i) {
    if (!frame.enemies[i].onScreen && memory_[i].known) {
      frame.enemies[i] = memory_[i].seen;
      frame.enemies[i].onScreen = true;
    }
  }
}

void HumanSight::CutToScreen(Observation& seen) const {
  if (!persona_.seesOffScreen) {
    std::erase_if(seen.enemies, [](const SeenEnemy& enemy) { return !enemy.onScreen; });
    std::erase_if(seen.obstacles, [](const GroundBox& box) { return !box.onScreen; });
  }
  if (!persona_.seesSinkDepth) {
    seen.sinking.clear();
    for (const SeenEnemy& body : seen.falling) {
      if (body.position.y > kOutOfSightDepth && (persona_.seesOffScreen || body.onScreen)) {
        seen.sinking.push_back(body.position);
      }
    }
  }
}

}  // namespace bot
