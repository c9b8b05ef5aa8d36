#pragma once

#include <cstdint>
#include <random>

#include "bot/observation.h"

namespace bot {

// What the bot wants the finger to do on the next frame.
struct Intent {
  enum class Kind {
    Lift,   // no finger on the screen
    Steer,  // hold the finger and run toward `heading`
    Tap,    // press and lift at `screenPoint` (a button)
  };
  Kind kind = Kind::Lift;
  engine::Vec3 heading;      // ground plane, unit length, y = 0
  engine::Vec3 screenPoint;  // pixels, origin bottom-left
};

// The bot's plan, made again after every frame from what it sees. It draws loops as circles:
// a lap around a centre chosen so that the enemies end up inside (a chaser running after the
// character cuts inside the circle, a standing enemy wakes up and does the same), then a chord
// across the lap's own beginning so that the trail crosses itself. Circles fit the trail it
// has (doubled with a full gauge), stay clear of walls and boxes, and steer round enemies that
// come too close. Deterministic for a seed: its only randomness is its own generator.
class Planner {
 public:
  // `continueAfterEnd`: tap the clear or failure screen's button to go on playing. Playing on,
  // each new attempt draws fresh habits (how long it looks at the start screen, how big it
  // draws its laps), so that a retry does not repeat the last attempt frame for frame, and an
  // attempt that has lasted kGiveUpFrames is given up: the bot runs at the nearest enemy it can
  // see (round a wall when it sees none), to be caught. A single attempt is never given up, so
  // that a level the bot cannot finish shows as a timeout.
  Planner(uint32_t seed, bool continueAfterEnd);

  // Two minutes of play at 60 frames a second.
  static constexpr int kGiveUpFrames = 2 * 60 * 60;

  Intent Plan(const Observation& seen);

  // The heading to run instead of `wanted` (unit, ground plane) so as to keep clear of the
  // enemies, the falling bodies, the walls and the boxes over the next half second; `wanted`
  // itself when nothing is near.
  engine::Vec3 SafeHeading(const Observation& seen, engine::Vec3 wanted) const;

 private:
  struct Orbit {
    bool active = false;
    engine::Vec3 centre;
    float radius = 0;
    float turn = 1;         // +1 counter-clockwise seen from above, -1 clockwise
    bool onCircle = false;  // the lap has begun
    float startAngle = 0;   // where the lap began, radians around the centre
    float swept = 0;        // radians run since the lap began
    float lastAngle = 0;
    bool closing = false;      // cutting the chord that closes the lap
    engine::Vec3 chordTarget;  // the point on the lap's beginning the chord crosses
    int closingFrames = 0;
    int holesAtStart = 0;
    float run = 0;            // world units run since the lap began
    engine::Vec3 startPoint;  // where the lap began
    int frames = 0;           // since the orbit was chosen
    int frameLimit = 0;       // past this the orbit is dropped: the bot goes round one spot
    engine::Vec3 target;      // the enemies it was chosen for
  };

  Intent PlayLevel(const Observation& seen);
  void ChooseOrbit(const Observation& seen);
  bool OrbitFits(const Observation& seen, engine::Vec3 centre, float radius) const;
  engine::Vec3 FollowOrbit(const Observation& seen);
  bool ClosingPoint(const Observation& seen, engine::Vec3& aim) const;
  static bool Blocked(const Observation& seen, engine::Vec3 from, engine::Vec3 heading);
  // Whether no wall or box lies between the two ground points.
  static bool InSight(const Observation& seen, engine::Vec3 from, engine::Vec3 to);
  // `heading` unit length; `length` world units.
  static bool SegmentMeetsABox(const Observation& seen, engine::Vec3 from, engine::Vec3 heading,
                               float length);
  float LapRadius(const Observation& seen) const;
  void DrawHabits();
  Intent GiveUp(const Observation& seen) const;
  // Counts the holes that dropped nothing since the last drop; true when enough came in a row
  // that the plan must change.
  bool LoopsDropNothing(const Observation& seen, bool holeOpened);
  // Where to run to reach `to`: `to` itself in sight, else the corner of the wall or box in the
  // way that leads round it.
  static engine::Vec3 Detour(const Observation& seen, engine::Vec3 from, engine::Vec3 to);
  // The heading into the most room: away from the walls, the boxes and the chasers.
  engine::Vec3 RoomiestHeading(const Observation& seen) const;

  std::mt19937 random_;
  bool continueAfterEnd_;
  Orbit orbit_;
  int framesOnEndScreen_ = 0;
  int startDelay_ = 0;   // frames the bot looks at the start screen before it presses
  int startFrames_ = 0;  // frames on the start screen so far, pressed or not
  float radiusScale_ = 1;
  int lastOpenHoles_ = 0;
  engine::Vec3 lastPosition_;
  float moved_ = 0;  // world units the character moved during the last frame
  int stuckFrames_ = 0;
  bool attemptEnded_ = false;  // an end screen showed; the next start screen is a new attempt
  int attemptFrames_ = 0;      // frames of the level on screen since its start screen
  int breakoutFrames_ = 0;     // frames left to run along breakoutHeading_ before planning again
  engine::Vec3 breakoutHeading_;
  int lastFalling_ = 0;    // enemies seen falling after the last frame
  int lastObstacles_ = 0;  // boxes seen standing after the last frame
  int escapes_ = 0;        // escape runs since the last drop
  int barrenHoles_ = 0;    // holes opened since the last drop
  engine::Vec3 shunned_;   // the target of the lap whose loops dropped nothing
  int shunFrames_ = 0;
};

}  // namespace bot
