#include "game/systems/ui_system.h"

UISystem::UISystem(StartCanvas* _startCanvas, PlayCanvas* _playCanvas, ClearCanvas* _clearCanvas,
                   FailureCanvas* _failureCanvas) {
  (void)_startCanvas;
  (void)_playCanvas;
  (void)_clearCanvas;
  (void)_failureCanvas;
}

void UISystem::OnUpdate(float /*deltaTime*/) {}

void UISystem::OnDestroy() {}
