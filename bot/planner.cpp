#include "bot/planner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace bot {
namespace {

using engine::Vec3;

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
// A character and an enemy touch when their centres are this close (two 0.4 capsules).
constexpr float kContact = 0.8f;
// The character stops when a box is this far ahead of it (its blocking probe), plus a margin.
constexpr float kBoxClearance = 1.45f;
// Part of the lap left out before the chord that closes it, radians.
constexpr float kChordArc = 0.75f;
// Where on the lap's beginning the chord aims, radians past the start.
constexpr float kChordAim = 0.3f;
// The look-ahead of the danger check: seconds, steps, headings tried, the chasers' speed when
// none is seen (the default enemy runs at about half the character's) and the distance kept from
// every enemy.
constexpr float kLookAheadSeconds = 0.5f;
constexpr int kLookAheadSteps = 5;
constexpr int kCandidateHeadings = 24;
constexpr float kChaserSpeed = 3.2f;
constexpr float kSafeDistance = 1.25f;
// How far ahead the character's blocking probe reaches.
constexpr float kProbeReach = 1.25f;
// Trail kept in hand when a lap must close early, world units.
constexpr float kTrailSpare = 0.5f;
// With a chaser within kChaserNear, headings that end closer than kRoom to a wall or box lose
// kRoomWeight per unit short: a character pressed against a wall cannot get away.
constexpr float kChaserNear = 5.f;
constexpr float kRoom = 2.f;
constexpr float kRoomWeight = 2.f;
// Chasers this close to the nearest one are circled with it, world units.
constexpr float kChaserGroupReach = 4.f;
// Frames the bot waits on a clear or failure screen before it taps the button, as a player
// reads the screen.
constexpr int kEndScreenFrames = 40;
// Frames a press on the start screen is held before the bot tries again.
constexpr int kPressRetryFrames = 12;
// An orbit is dropped once it has taken this many times as long as running its way to the
// circle and once round would, plus kOrbitSpareSeconds: dodging enemies round one spot can keep
// a lap from ever closing. The bot then runs kBreakoutFrames in a drawn direction.
constexpr float kOrbitTimeFactor = 2.f;
constexpr float kOrbitSpareSeconds = 2.f;
constexpr int kBreakoutFrames = 45;
// Holes in a row that drop nothing before the bot leaves the spot (fewer makes it leave, and
// cross its own trail running off, more often than it helps): beside a wall the danger
// check can flick between two headings, and a character running to and fro over its own trail
// opens hole after hole that holds nobody. It then runs kEscapeFrames into the most room.
constexpr int kBarrenHoles = 4;
constexpr int kEscapeFrames = 60;
// How far ahead the room of a heading is judged, world units.
constexpr float kEscapeLook = 3.f;
// An escape run after another that dropped nothing lasts one kEscapeFrames longer, up to
// kMostEscapes of them; the trail counts for this share of its distance in a heading's room.
constexpr int kMostEscapes = 3;
constexpr float kTrailRoomWeight = 0.5f;
// For kShunFrames after it, enemies within kShunReach of the lap's target are circled only when
// there is nothing else.
constexpr int kShunFrames = 600;
constexpr float kShunReach = 2.f;
// A standing enemy no lap fits round is walked up to, kWakeFrames at a time, until it is this
// close (it sees the character within its sight range and chases).
constexpr float kWakeDistance = 3.5f;
constexpr int kWakeFrames = 30;
// How far from a wall's corner the way round it passes, world units.
constexpr float kDetourMargin = 1.2f;
constexpr float kFramesPerSecond = 60.f;

Vec3 Flat(Vec3 v) {
  return {v.x, 0, v.z};
}

float FlatDistance(Vec3 a, Vec3 b) {
  return Flat(a - b).Length();
}

Vec3 FromAngle(float angle) {
  return {std::cos(angle), 0, std::sin(angle)};
}

float AngleOf(Vec3 v) {
  return std::atan2(v.z, v.x);
}

// The signed difference a - b brought into (-pi, pi].
float Wrap(float angle) {
  while (angle > std::numbers::pi_v<float>) {
    angle -= kTwoPi;
  }
  while (angle <= -std::numbers::pi_v<float>) {
    angle += kTwoPi;
  }
  return angle;
}

// `from` turned toward `to` by at most `maxAngle` radians about the up axis; both unit length.
Vec3 TurnToward(Vec3 from, Vec3 to, float maxAngle) {
  float angle = Wrap(AngleOf(to) - AngleOf(from));
  if (std::abs(angle) <= maxAngle) {
    return to;
  }
  return FromAngle(AngleOf(from) + (angle > 0 ? maxAngle : -maxAngle));
}

Vec3 Centre(const engine::Rect2D& rect) {
  return {rect.x + 0.5f * rect.width, rect.y + 0.5f * rect.height, 0};
}

}  // namespace

Planner::Planner(uint32_t seed, bool continueAfterEnd)
    : random_(seed), continueAfterEnd_(continueAfterEnd) {
  DrawHabits();
}

void Planner::DrawHabits() {
  startDelay_ = static_cast<int>(random_() % 30);
  radiusScale_ = 0.9f + 0.1f * static_cast<float>(random_() % 1000) / 1000.f;
}

Intent Planner::Plan(const Observation& seen) {
  if (seen.clearShown || seen.failureShown) {
    orbit_ = {};
    breakoutFrames_ = 0;
    attemptEnded_ = true;
    if (!continueAfterEnd_ || ++framesOnEndScreen_ < kEndScreenFrames) {
      return {};
    }
    // One tap, then wait as long again: the next scene takes a frame to come.
    framesOnEndScreen_ = 0;
    Intent tap;
    tap.kind = Intent::Kind::Tap;
    tap.screenPoint = Centre(seen.clearShown ? seen.nextButton : seen.continueButton);
    return tap;
  }
  framesOnEndScreen_ = 0;
  if (seen.startShown && attemptEnded_) {
    // The first attempt keeps the habits drawn at construction, so one attempt plays as it
    // always has.
    attemptEnded_ = false;
    attemptFrames_ = 0;
    startFrames_ = 0;
    barrenHoles_ = lastFalling_ = lastObstacles_ = escapes_ = 0;
    DrawHabits();
  }
  if (seen.startShown && !seen.playShown) {
    // A press while the screen still fades in is not taken: lift and press again until the
    // play screen shows.
    int pressed = ++startFrames_ - startDelay_;
    if (pressed <= 0 || pressed % kPressRetryFrames == 0) {
      return {};
    }
  } else {
    startFrames_ = 0;
  }
  if (!seen.levelShown || (!seen.startShown && !seen.playShown) || seen.enemies.empty()) {
    orbit_ = {};
    return {};
  }
  if (continueAfterEnd_ && ++attemptFrames_ > kGiveUpFrames) {
    return GiveUp(seen);
  }
  return PlayLevel(seen);
}

// Runs at the nearest enemy it can see, so that it is caught and the level ends; with a wall or
// box between it and every enemy, at the nearest one, round whatever stops it.
Intent Planner::GiveUp(const Observation& seen) const {
  Vec3 position = Flat(seen.playerPosition);
  const SeenEnemy* nearest = nullptr;
  float nearestDistance = 1e9f;
  bool nearestInSight = false;
  for (const SeenEnemy& enemy : seen.enemies) {
    float d = FlatDistance(enemy.position, position);
    bool inSight = InSight(seen, position, Flat(enemy.position));
    if ((inSight && !nearestInSight) || (inSight == nearestInSight && d < nearestDistance)) {
      nearest = &enemy;
      nearestDistance = d;
      nearestInSight = inSight;
    }
  }
  Vec3 wanted = (Flat(nearest->position) - position).Normalized();
  if (wanted == Vec3::Zero()) {
    wanted = Flat(seen.playerForward).Normalized();
  }
  Intent steer;
  steer.kind = Intent::Kind::Steer;
  steer.heading = wanted;
  if (Blocked(seen, position, wanted)) {
    // The open heading nearest the wanted one.
    float best = -2;
    for (int c = 0; c < kCandidateHeadings; ++c) {
      Vec3 heading = FromAngle(kTwoPi * c / kCandidateHeadings);
      float score = heading.x * wanted.x + heading.z * wanted.z;
      if (score > best && !Blocked(seen, position, heading)) {
        best = score;
        steer.heading = heading;
      }
    }
  }
  return steer;
}

Intent Planner::PlayLevel(const Observation& seen) {
  bool holeOpened = seen.openHoles > lastOpenHoles_;
  if (holeOpened && orbit_.active && (orbit_.closing || orbit_.swept > std::numbers::pi_v<float>)) {
    orbit_.active = false;  // the lap closed: plan the next one from what is left
  }
  lastOpenHoles_ = seen.openHoles;
  shunFrames_ = std::max(0, shunFrames_ - 1);
  if (LoopsDropNothing(seen, holeOpened)) {
    if (orbit_.active) {
      shunned_ = orbit_.target;
      shunFrames_ = kShunFrames;
    }
    orbit_.active = false;
    // Each escape in a row that still drops nothing runs longer.
    escapes_ = std::min(escapes_ + 1, kMostEscapes);
    breakoutFrames_ = kEscapeFrames * escapes_;
    breakoutHeading_ = RoomiestHeading(seen);
  }

  Vec3 position = Flat(seen.playerPosition);
  moved_ = FlatDistance(position, lastPosition_);
  stuckFrames_ = moved_ < 0.005f ? stuckFrames_ + 1 : 0;
  lastPosition_ = position;
  if (stuckFrames_ > 12 && orbit_.active) {
    // Something the plan did not see holds the character: go round the other way.
    orbit_.active = false;
    stuckFrames_ = 0;
  }
  if (orbit_.active && ++orbit_.frames > orbit_.frameLimit) {
    // Round and round one spot without closing the lap: break out, then plan afresh.
    orbit_.active = false;
    breakoutFrames_ = kBreakoutFrames;
    breakoutHeading_ = FromAngle(kTwoPi * static_cast<float>(random_() % 360) / 360.f);
  }
  Intent steer;
  steer.kind = Intent::Kind::Steer;
  if (breakoutFrames_ > 0) {
    --breakoutFrames_;
    steer.heading = SafeHeading(seen, breakoutHeading_);
    return steer;
  }
  if (!orbit_.active) {
    ChooseOrbit(seen);
    if (!orbit_.active) {
      steer.heading = SafeHeading(seen, breakoutHeading_);
      return steer;
    }
  }
  steer.heading = SafeHeading(seen, FollowOrbit(seen));
  return steer;
}

bool Planner::LoopsDropNothing(const Observation& seen, bool holeOpened) {
  int obstacles = static_cast<int>(seen.obstacles.size());
  if (seen.fallingEnemies > lastFalling_ || obstacles < lastObstacles_) {
    barrenHoles_ = 0;
    escapes_ = 0;
  }
  lastFalling_ = seen.fallingEnemies;
  lastObstacles_ = obstacles;
  if (holeOpened && ++barrenHoles_ >= kBarrenHoles) {
    barrenHoles_ = 0;
    return true;
  }
  return false;
}

Vec3 Planner::Detour(const Observation& seen, Vec3 from, Vec3 to) {
  if (InSight(seen, from, to)) {
    return to;
  }
  // The corner of a wall or box in the way, stood off by kDetourMargin, that makes the
  // shortest way round and can be seen from here.
  Vec3 best = to;
  float bestWay = 1e9f;
  auto consider = [&](const GroundBox& box) {
    Vec3 way = to - from;
    float length = way.Length();
    if (length < 1e-3f || !SegmentMeetsABox(seen, from, way / length, length)) {
      return;
    }
    const float m = kDetourMargin;
    const Vec3 corners[] = {{box.minX - m, 0, box.minZ - m},
                            {box.maxX + m, 0, box.minZ - m},
                            {box.minX - m, 0, box.maxZ + m},
                            {box.maxX + m, 0, box.maxZ + m}};
    for (Vec3 corner : corners) {
      if (!seen.ground.Contains(corner.x, corner.z) || !InSight(seen, from, corner)) {
        continue;
      }
      float total = FlatDistance(from, corner) + FlatDistance(corner, to);
      if (total < bestWay) {
        bestWay = total;
        best = corner;
      }
    }
  };
  std::for_each(seen.walls.begin(), seen.walls.end(), consider);
  std::for_each(seen.obstacles.begin(), seen.obstacles.end(), consider);
  return best;
}

Vec3 Planner::RoomiestHeading(const Observation& seen) const {
  Vec3 position = Flat(seen.playerPosition);
  Vec3 best = Flat(seen.playerForward).Normalized();
  float bestRoom = -1e9f;
  for (int c = 0; c < kCandidateHeadings; ++c) {
    Vec3 heading = FromAngle(kTwoPi * c / kCandidateHeadings);
    Vec3 end = position + heading * kEscapeLook;
    float room = seen.ground.Contains(end.x, end.z) ? 1e9f : -1e9f;
    for (const GroundBox& box : seen.walls) {
      room = std::min(room, box.Distance(end.x, end.z));
    }
    for (const GroundBox& box : seen.obstacles) {
      room = std::min(room, box.Distance(end.x, end.z));
    }
    for (const SeenEnemy& enemy : seen.enemies) {
      room = std::min(room, 0.5f * FlatDistance(enemy.position, end));
    }
    // Running back over its own trail is what opens the holes that hold nobody.
    for (size_t k = 0; k < seen.trail.size(); k += 4) {
      room = std::min(room, kTrailRoomWeight * FlatDistance(seen.trail[k], end));
    }
    if (room > bestRoom) {
      bestRoom = room;
      best = heading;
    }
  }
  return best;
}

float Planner::LapRadius(const Observation& seen) const {
  float trail = seen.trailLength * (seen.gauge >= 5 ? 2.f : 1.f);
  // A lap less the chord's arc, plus the chord, must fit the trail with a little to spare.
  float perRadius = (kTwoPi - kChordArc) + 2 * std::sin(0.5f * (kChordArc + kChordAim));
  return std::max(1.2f, radiusScale_ * (trail - 1.2f) / perRadius);
}

bool Planner::OrbitFits(const Observation& seen, Vec3 centre, float radius) const {
  const GroundBox& g = seen.ground;
  const float wall = kBoxClearance;
  if (centre.x - radius < g.minX + wall || centre.x + radius > g.maxX - wall ||
      centre.z - radius < g.minZ + wall || centre.z + radius > g.maxZ - wall) {
    return false;
  }
  // A lap must keep clear of every box and inner wall, or hold it whole (a box only).
  auto crosses = [&](const GroundBox& box, bool mayHold) {
    float near = box.Distance(centre.x, centre.z);
    float far = std::max(std::hypot(box.minX - centre.x, box.minZ - centre.z),
                         std::hypot(box.maxX - centre.x, box.maxZ - centre.z));
    far = std::max({far, std::hypot(box.minX - centre.x, box.maxZ - centre.z),
                    std::hypot(box.maxX - centre.x, box.minZ - centre.z)});
    bool inside = mayHold && far < radius - kBoxClearance + 0.4f;
    bool outside = near > radius + 0.9f;
    return !inside && !outside;
  };
  if (std::any_of(seen.walls.begin(), seen.walls.end(),
                  [&](const GroundBox& wall) { return crosses(wall, false); })) {
    return false;
  }
  for (const GroundBox& box : seen.obstacles) {
    float near = box.Distance(centre.x, centre.z);
    float far = std::max(std::hypot(box.minX - centre.x, box.minZ - centre.z),
                         std::hypot(box.maxX - centre.x, box.maxZ - centre.z));
    far = std::max({far, std::hypot(box.minX - centre.x, box.maxZ - centre.z),
                    std::hypot(box.maxX - centre.x, box.minZ - centre.z)});
    bool inside = far < radius - kBoxClearance + 0.4f;
    bool outside = near > radius + 0.9f;
    if (!inside && !outside) {
      return false;
    }
  }
  for (const SeenEnemy& enemy : seen.enemies) {
    if (enemy.chasing) {
      continue;
    }
    float d = FlatDistance(enemy.position, centre);
    if (d > radius - 1.1f && d < radius + 1.3f) {
      return false;  // it stands on the lap
    }
  }
  return true;
}

void Planner::ChooseOrbit(const Observation& seen) {
  Vec3 position = Flat(seen.playerPosition);
  // The nearest chaser and those running with it, else the nearest standing enemy.
  const SeenEnemy* anchor = nullptr;
  float best = 1e9f;
  bool anyChaser = std::any_of(seen.enemies.begin(), seen.enemies.end(),
                               [](const SeenEnemy& e) { return e.chasing; });
  // Standing enemies in sight before those behind a wall (a lap round one behind a wall cannot
  // be run), and none near the spot the bot last fled, where its loops dropped nothing.
  bool bestInSight = false;
  for (int pass = 0; pass < 2 && anchor == nullptr; ++pass) {
    for (const SeenEnemy& enemy : seen.enemies) {
      if (anyChaser && !enemy.chasing) {
        continue;
      }
      if (pass == 0 && shunFrames_ > 0 && FlatDistance(enemy.position, shunned_) < kShunReach) {
        continue;
      }
      float d = FlatDistance(enemy.position, position);
      bool inSight = anyChaser || InSight(seen, position, Flat(enemy.position));
      if ((inSight && !bestInSight) || (inSight == bestInSight && d < best)) {
        best = d;
        anchor = &enemy;
        bestInSight = inSight;
      }
    }
  }
  // A standing enemy is circled alone (it wakes and comes inside); chasers together with those
  // running beside the nearest.
  Vec3 target = Flat(anchor->position);
  if (anyChaser) {
    Vec3 sum;
    int count = 0;
    for (const SeenEnemy& enemy : seen.enemies) {
      if (enemy.chasing && FlatDistance(enemy.position, anchor->position) < kChaserGroupReach) {
        sum += Flat(enemy.position);
        ++count;
      }
    }
    target = sum / static_cast<float>(count);
  }

  float radius = LapRadius(seen);
  Vec3 centre = target;
  float chosenRadius = radius;
  float bestCost = 1e9f;
  bool found = false;
  const float shrink[] = {1.f, 0.85f, 0.7f};
  if (anyChaser) {
    // A circle through the character with its centre toward the chasers: the lap begins at
    // once, and the chasers, running at the character, come into the circle while it goes round.
    Vec3 toward = (target - position).Normalized();
    if (toward == Vec3::Zero()) {
      toward = Flat(seen.playerForward).Normalized();
    }
    const float turns[] = {0.f, -0.4f, 0.4f, -0.8f, 0.8f, -1.2f, 1.2f, -1.6f, 1.6f};
    for (float scale : shrink) {
      for (float a : turns) {
        Vec3 dir{toward.x * std::cos(a) - toward.z * std::sin(a), 0,
                 toward.x * std::sin(a) + toward.z * std::cos(a)};
        float r = radius * scale;
        Vec3 c = position + dir * r;
        if (!OrbitFits(seen, c, r)) {
          continue;
        }
        float cost = std::abs(a) + (radius - r) * 2.f;
        if (cost < bestCost) {
          bestCost = cost;
          centre = c;
          chosenRadius = r;
          found = true;
        }
      }
    }
  } else {
    const float steps[] = {0.f, -0.8f, 0.8f, -1.6f, 1.6f, -2.4f, 2.4f};
    for (float scale : shrink) {
      for (float dx : steps) {
        for (float dz : steps) {
          Vec3 c = target + Vec3{dx, 0, dz};
          float r = radius * scale;
          if (!OrbitFits(seen, c, r)) {
            continue;
          }
          float cost = std::hypot(dx, dz) + (radius - r) * 2.f;
          if (cost < bestCost) {
            bestCost = cost;
            centre = c;
            chosenRadius = r;
            found = true;
          }
        }
      }
    }
  }
  if (!found && !anyChaser && FlatDistance(target, position) > kWakeDistance) {
    // No lap fits round a standing enemy in a corner or against a wall: walk up to it until it
    // sees the character and comes out after it.
    orbit_ = {};
    breakoutFrames_ = kWakeFrames;
    breakoutHeading_ = (Detour(seen, position, target) - position).Normalized();
    return;
  }
  if (!found) {
    // Nothing fits cleanly: the biggest circle the floor holds near the target.
    const GroundBox& g = seen.ground;
    chosenRadius = radius * 0.7f;
    float m = chosenRadius + kBoxClearance;
    centre.x = std::clamp(target.x, g.minX + m, std::max(g.minX + m, g.maxX - m));
    centre.z = std::clamp(target.z, g.minZ + m, std::max(g.minZ + m, g.maxZ - m));
  }

  orbit_ = {};
  orbit_.active = true;
  orbit_.centre = centre;
  orbit_.radius = chosenRadius;
  // Turn the way the character already leans, so the lap starts without a hairpin; when it
  // runs straight at the centre either way will do and the seed decides.
  Vec3 r = position - centre;
  Vec3 forward = Flat(seen.playerForward);
  float side = r.x * forward.z - r.z * forward.x;
  if (std::abs(side) < 0.05f * r.Length()) {
    orbit_.turn = (random_() & 1u) != 0 ? 1.f : -1.f;
  } else {
    orbit_.turn = side < 0 ? 1.f : -1.f;
  }
  orbit_.holesAtStart = seen.openHoles;
  orbit_.target = target;
  float way = std::abs(FlatDistance(position, centre) - chosenRadius) + kTwoPi * chosenRadius;
  orbit_.frameLimit = static_cast<int>(
      (kOrbitTimeFactor * way / std::max(seen.runSpeed, 0.1f) + kOrbitSpareSeconds) *
      kFramesPerSecond);
}

Vec3 Planner::FollowOrbit(const Observation& seen) {
  Orbit& o = orbit_;
  Vec3 position = Flat(seen.playerPosition);
  Vec3 r = position - o.centre;
  float d = r.Length();
  if (d < 1e-3f) {
    return Flat(seen.playerForward).Normalized();
  }
  Vec3 u = r / d;
  float angle = AngleOf(r);
  if (!o.onCircle && std::abs(d - o.radius) < 0.3f * o.radius) {
    o.onCircle = true;
    o.startAngle = o.lastAngle = angle;
    o.swept = 0;
    o.run = 0;
    o.startPoint = position;
  }
  if (o.onCircle) {
    o.swept += Wrap(angle - o.lastAngle) * o.turn;
    o.lastAngle = angle;
    o.run += moved_;
  }
  // Close when the lap is nearly round, or before the trail's tail eats the lap's beginning
  // (detours round enemies and boxes make a lap longer than planned).
  float trail = seen.trailLength * (seen.gauge >= 5 ? 2.f : 1.f);
  bool lapDone = o.swept >= kTwoPi - kChordArc;
  bool trailShort = o.onCircle && o.swept > std::numbers::pi_v<float> &&
                    o.run + FlatDistance(position, o.startPoint) > trail - kTrailSpare;
  if (!o.closing && lapDone) {
    // The lap is round: a chord across its own beginning.
    o.closing = true;
    o.chordTarget = o.centre + FromAngle(o.startAngle + o.turn * kChordAim) * o.radius;
  }
  if (!o.closing && trailShort) {
    // The lap ran long: cross the oldest trail still in reach.
    Vec3 aim;
    if (ClosingPoint(seen, aim)) {
      o.closing = true;
      o.chordTarget = aim;
    }
  }
  if (o.closing) {
    if (++o.closingFrames > 75) {
      o.active = false;  // the chord missed: plan again
    }
    Vec3 toTarget = o.chordTarget - position;
    if (toTarget.Length() > 0.3f) {
      return toTarget.Normalized();
    }
    return Flat(seen.playerForward).Normalized();
  }
  if (!o.onCircle && !InSight(seen, position, o.centre)) {
    // The circle lies beyond a wall: round the wall's end first.
    Vec3 way = Detour(seen, position, o.centre) - position;
    if (way.Length() > 0.3f) {
      return way.Normalized();
    }
  }
  Vec3 tangent = Vec3{-u.z, 0, u.x} * o.turn;
  Vec3 heading = tangent + u * (2.5f * (o.radius - d) / o.radius);
  return heading.Normalized();
}

// The oldest point of the drawn trail the character can reach before the trail's tail, which
// moves at the character's speed once the trail is at its longest, takes it away; the aim lies a
// little beyond it so that the crossing is clean.
bool Planner::ClosingPoint(const Observation& seen, Vec3& aim) const {
  const std::vector<Vec3>& trail = seen.trail;
  if (trail.size() < 8) {
    return false;
  }
  Vec3 position = Flat(seen.playerPosition);
  Vec3 forward = Flat(seen.playerForward).Normalized();
  float total = 0;
  for (size_t k = 1; k < trail.size(); ++k) {
    total += FlatDistance(trail[k], trail[k - 1]);
  }
  float fromTail = 0;
  for (size_t k = 1; k + 6 < trail.size(); ++k) {
    fromTail += FlatDistance(trail[k], trail[k - 1]);
    Vec3 point = Flat(trail[k]);
    Vec3 to = point - position;
    float distance = to.Length();
    float fromHead = total - fromTail;
    if (fromHead < 3.f || distance < 0.5f) {
      continue;  // the trail just drawn: crossing it makes no loop worth having
    }
    bool inTime = distance + 0.6f < fromTail;
    Vec3 dir = to / distance;
    bool ahead = dir.x * forward.x + dir.z * forward.z > -0.2f;
    if (inTime && ahead) {
      aim = point + dir * 0.8f;
      return true;
    }
  }
  return false;
}

// Each candidate heading is run forward for a moment in the bot's mind: the character straight
// ahead at its speed, each chaser straight at the character at its own, standing enemies where
// they are. Headings that come near an enemy or run into a box or wall lose; among the rest the
// one closest to the wanted heading wins, so with nothing near the plan goes through unchanged.
Vec3 Planner::SafeHeading(const Observation& seen, Vec3 wanted) const {
  const Vec3 start = Flat(seen.playerPosition);
  const float dt = kLookAheadSeconds / kLookAheadSteps;
  const float run = seen.runSpeed * dt;
  Vec3 forward = Flat(seen.playerForward).Normalized();
  if (forward == Vec3::Zero()) {
    forward = wanted;
  }
  Vec3 best = wanted;
  float bestScore = -1e9f;
  bool chasersNear = std::any_of(seen.enemies.begin(), seen.enemies.end(), [&](const SeenEnemy& e) {
    return e.chasing && FlatDistance(e.position, start) < kChaserNear;
  });
  for (int c = 0; c <= kCandidateHeadings; ++c) {
    Vec3 heading = c == kCandidateHeadings ? wanted : FromAngle(kTwoPi * c / kCandidateHeadings);
    float penalty = 0;
    // A heading whose probe meets a box or wall leaves the character standing; otherwise it
    // turns toward the heading at its turn rate while it runs.
    bool blocked = Blocked(seen, start, heading);
    Vec3 path[kLookAheadSteps];
    Vec3 p = start;
    Vec3 facing = forward;
    for (int step = 0; step < kLookAheadSteps; ++step) {
      facing = TurnToward(facing, heading, seen.turnRate * dt);
      if (!blocked) {
        p += facing * run;
      }
      path[step] = p;
    }
    for (const SeenEnemy& enemy : seen.enemies) {
      Vec3 e = Flat(enemy.position);
      // A kind seen running faster is run forward at its own speed.
      const float chase = (enemy.speed > 0 ? enemy.speed : kChaserSpeed) * dt;
      float closest = 1e9f;  // from the first step on: where it stands now is the same for all
      for (const Vec3& at : path) {
        if (enemy.chasing) {
          Vec3 toward = at - e;
          float d = toward.Length();
          e += d > chase ? toward * (chase / d) : toward;
        }
        closest = std::min(closest, FlatDistance(at, e));
      }
      float margin = kSafeDistance - closest;
      if (margin > 0) {
        penalty += margin * margin * 40.f;
      }
    }
    for (Vec3 body : seen.sinking) {
      float closest = 1e9f;
      for (const Vec3& at : path) {
        closest = std::min(closest, FlatDistance(at, Flat(body)));
      }
      float margin = kSafeDistance - closest;
      if (margin > 0) {
        penalty += margin * margin * 40.f;
      }
    }
    if (blocked) {
      penalty += 2.f;
    }
    // With chasers about, a heading that ends near a wall or box leaves no room to get away.
    if (chasersNear) {
      Vec3 end = path[kLookAheadSteps - 1];
      float room = 1e9f;
      for (const GroundBox& box : seen.walls) {
        room = std::min(room, box.Distance(end.x, end.z));
      }
      for (const GroundBox& box : seen.obstacles) {
        room = std::min(room, box.Distance(end.x, end.z));
      }
      if (room < kRoom) {
        penalty += (kRoom - room) * kRoomWeight;
      }
    }
    // Keep the probe's reach clear a little ahead as well, so the character is not stopped next.
    Vec3 probe = start + heading * (run * kLookAheadSteps * 0.5f);
    auto near = [&](const GroundBox& box) {
      float d = box.Distance(probe.x, probe.z);
      if (d < kBoxClearance) {
        penalty += (kBoxClearance - d) * 1.5f;
      }
    };
    for (const GroundBox& box : seen.obstacles) {
      near(box);
    }
    for (const GroundBox& box : seen.walls) {
      near(box);
    }
    float score = (heading.x * wanted.x + heading.z * wanted.z) - penalty;
    if (score > bestScore) {
      bestScore = score;
      best = heading;
    }
  }
  return best;
}

// Whether the character's blocking probe (a ray 1.25 ahead, with a margin) meets a box or wall.
bool Planner::Blocked(const Observation& seen, Vec3 from, Vec3 heading) {
  return SegmentMeetsABox(seen, from, heading, kProbeReach);
}

bool Planner::InSight(const Observation& seen, Vec3 from, Vec3 to) {
  Vec3 way = to - from;
  float length = way.Length();
  return length < 1e-3f || !SegmentMeetsABox(seen, from, way / length, length);
}

bool Planner::SegmentMeetsABox(const Observation& seen, Vec3 from, Vec3 heading, float length) {
  auto hits = [&](const GroundBox& box) {
    // Slab test of the segment from `from` along `heading` against the box grown by a margin.
    const float grow = 0.1f;
    float t0 = 0, t1 = length;
    const float o[2] = {from.x, from.z}, v[2] = {heading.x, heading.z};
    const float lo[2] = {box.minX - grow, box.minZ - grow},
                hi[2] = {box.maxX + grow, box.maxZ + grow};
    for (int axis = 0; axis < 2; ++axis) {
      if (std::abs(v[axis]) < 1e-6f) {
        if (o[axis] < lo[axis] || o[axis] > hi[axis]) {
          return false;
        }
        continue;
      }
      float a = (lo[axis] - o[axis]) / v[axis], b = (hi[axis] - o[axis]) / v[axis];
      t0 = std::max(t0, std::min(a, b));
      t1 = std::min(t1, std::max(a, b));
    }
    return t0 <= t1;
  };
  return std::any_of(seen.obstacles.begin(), seen.obstacles.end(), hits) ||
         std::any_of(seen.walls.begin(), seen.walls.end(), hits);
}

}  // namespace bot
