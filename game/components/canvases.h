#pragma once

#include "engine/scene/component.h"
#include "engine/scene/reflected.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

// The behaviours that mark the four authored screens (and the always-visible canvas).
class StartCanvas : public engine::Component {
 public:
  LT_REFLECT_DECLARE()
};

class PlayCanvas : public engine::Component {
 public:
  LT_REFLECT_DECLARE()
  engine::Image* progressGauge = nullptr;  // filled by the share of dropped enemies
};

class ClearCanvas : public engine::Component {
 public:
  LT_REFLECT_DECLARE()
  engine::Button* nextButton = nullptr;
};

class FailureCanvas : public engine::Component {
 public:
  LT_REFLECT_DECLARE()
  engine::Button* continueButton = nullptr;
};

// Stays visible in every state; nothing switches it.
class AlwaysCanvas : public engine::Component {
 public:
  LT_REFLECT_DECLARE()
};
