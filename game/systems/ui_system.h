#pragma once

#include "framework/systems/game_system.h"

namespace engine {
class Transform;
}
namespace RuvoUtility {
class Entity;
}
class GameSettings;
class StartCanvas;
class PlayCanvas;
class ClearCanvas;
class FailureCanvas;

// Placeholder until the gameplay is built: takes part in the frame and does nothing.
class UISystem : public RuvoUtility::IGameSystem, public RuvoUtility::IUpdateSystem {
 public:
  explicit UISystem(StartCanvas* _startCanvas, PlayCanvas* _playCanvas, ClearCanvas* _clearCanvas,
                    FailureCanvas* _failureCanvas);
  void OnUpdate(float deltaTime) override;
  void OnDestroy() override;
};
