#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace bot {

// The human limits one kind of player brings to the game, applied between the scene and the
// planner (what it sees, and when) and between the planner and the pointer (how the finger
// moves). The planner itself is the same for every persona. The table in persona.cpp is the one
// place to tune them; the comment above it says where the numbers come from. Header-only, so
// that the command line can check a name without linking the bot.
struct Persona {
  std::string_view name;
  // What the player sees is this old: the time from a change on the screen to the hand acting
  // on it. 0 sees every frame as it is drawn.
  float reactionSeconds = 0;
  // Whether enemies and boxes outside the camera's view, and how deep a falling body has sunk,
  // are seen. A person sees what the screen shows and cannot tell when a falling body stops
  // catching the character, so keeps away from it while any of it shows.
  bool seesOffScreen = true;
  bool seesSinkDepth = true;
  // The finger's travel each frame it steers, screen pixels; `wholePixels` rounds every
  // reported position as a touch screen does.
  float stepPixels = 0.5f;
  bool wholePixels = false;
  // Standard deviation of the finger's wobble about where it means to be, pixels (a drift
  // drawn from the persona's generator, correlated over about 0.1 s).
  float motorNoisePixels = 0;
  // How fast the finger's direction of travel can turn, radians per second; 0 is no limit.
  float handTurnRate = 0;
  // After each loop closes the finger lifts for this long while the player looks at the hole.
  float loopPauseSeconds = 0;
  // Share of lifts that come late, and by how much: the finger keeps running on.
  float lateLiftShare = 0;
  float lateLiftSeconds = 0;

  bool expert() const { return reactionSeconds == 0 && seesOffScreen && motorNoisePixels == 0; }
};

// The table: one line per persona, the default (`expert`, the bot with no human limits) first.
// Where the numbers come from:
// - Reaction. Simple visual reaction time of young adults is about 200-250 ms (Welford,
//   "Reaction Times", 1980; Luce, "Response Times", 1986); choosing among several things to
//   react to adds about 150 ms per doubling of the choices (Hick 1952, Hyman 1953). `casual`
//   reacts as a practised player does (250 ms); `beginner` still chooses what to look at
//   (400 ms).
// - Pointing. A thumb on a phone screen (about 11 px a millimetre at 750 px over 65 mm)
//   shakes by a few tenths of a millimetre to a millimetre while it moves (physiological
//   tremor and motor noise grow with speed: Schmidt et al. 1979, "Motor-output variability"),
//   1.5-2.5 px here. Touch screens report whole pixels.
// - Hand speed. A reversal of the thumb's direction is an aimed movement over about its own
//   reach to a target a few times narrower; Fitts's law (Fitts 1954; MacKenzie 1992 for
//   touch and mouse; typical a ~ 0.1 s, b ~ 0.15 s a bit) gives about 0.45-0.6 s for it, so the
//   direction of travel turns at 5-7 rad/s. The thumb travels 4-6 px a frame (240-360 px/s),
//   the speed of a drag drawing a loop of 2-3 s.
// - Pauses and late lifts are our own estimates, to be tuned against play tests rather than
//   taken from a study: after each loop a person looks at what fell before drawing on (about
//   one or two reaction times), and now and then lifts a reaction time's fraction late.
inline constexpr std::array kPersonas = {
    Persona{.name = "expert"},
    Persona{.name = "casual",
            .reactionSeconds = 0.25f,
            .seesOffScreen = false,
            .seesSinkDepth = false,
            .stepPixels = 6,
            .wholePixels = true,
            .motorNoisePixels = 1.5f,
            .handTurnRate = 7,
            .loopPauseSeconds = 0.3f,
            .lateLiftShare = 0.2f,
            .lateLiftSeconds = 0.15f},
    Persona{.name = "beginner",
            .reactionSeconds = 0.4f,
            .seesOffScreen = false,
            .seesSinkDepth = false,
            .stepPixels = 4,
            .wholePixels = true,
            .motorNoisePixels = 2.5f,
            .handTurnRate = 5,
            .loopPauseSeconds = 0.6f,
            .lateLiftShare = 0.3f,
            .lateLiftSeconds = 0.25f},
};

// Every persona, the default first.
inline std::span<const Persona> Personas() {
  return kPersonas;
}

// The persona of that name, or nullptr.
inline const Persona* FindPersona(std::string_view name) {
  for (const Persona& persona : kPersonas) {
    if (persona.name == name) {
      return &persona;
    }
  }
  return nullptr;
}

inline const Persona& DefaultPersona() {
  return kPersonas.front();
}

// "expert, casual, beginner": for help and error messages.
inline std::string PersonaNames() {
  std::string names;
  for (const Persona& persona : kPersonas) {
    if (!names.empty()) {
      names += ", ";
    }
    names += persona.name;
  }
  return names;
}

}  // namespace bot
