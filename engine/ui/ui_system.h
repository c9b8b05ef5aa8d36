#pragma once

#include <array>
#include <string>

#include "engine/input/input.h"
#include "engine/render/draw2d.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_resources.h"

namespace engine {

class Button;
class RenderWorld;

// The UI module: turns each frame's pointer input into button clicks (FramePhase::UiEvents) and
// draws the enabled canvases over the 3D scene, lowest sortingOrder first, as an overlay of the
// RenderWorld (FramePhase::Render).
//
// A click is a press and a release over the same interactable, enabled Button; the pointer is
// caught by the topmost raycast-target graphic of the topmost canvas, so a graphic above a
// button (a fade, a panel) keeps it from being pressed. In mouse mode the primary mouse button
// is the pointer; in touch mode each touch is one (a Canceled touch clicks nothing).
class UiSystem : public RuntimeService, public FrameHandler {
 public:
  // Overlay order among the RenderWorld's overlays: the UI above debug drawings of order 0.
  static constexpr int kOverlayOrder = 100;

  // Adds the system to `runtime` as a service and handler of FramePhase::UiEvents, and as the
  // overlay of the RenderWorld (now, or once one is installed). Sprites and fonts are read
  // from `contentRoot`, then from the build's own content folder.
  static UiSystem& Install(Runtime& runtime, std::string contentRoot);

  UiSystem(Runtime& runtime, std::string contentRoot);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  void RunPhase(FramePhase phase, float deltaTime) override;

  // Draws every enabled root canvas through `draw` (what the overlay does each frame).
  void Draw(Draw2D& draw);

  UiResources& resources() { return resources_; }

  // Every click of any button, told before the button's own listeners (what a tap sound
  // follows, so that nothing polls the buttons).
  ButtonClickedEvent onAnyClick;

  // Called by a Button that is disabled or destroyed: a press on it is dropped.
  void ForgetButton(Button* button);

  // The content folder the build copied its fonts into.
  static const char* BuildContentDir();

 private:
  struct Press {
    int pointerId = 0;  // -1 the mouse, else a touch's finger id
    Button* button = nullptr;
  };
  void AttachOverlay();
  // Removes the press of a pointer and returns its button (nullptr when it pressed none).
  Button* TakePress(int pointerId);
  bool HeldByAnyPointer(const Button* button) const;
  void Pressed(int pointerId, Vec3 position);
  void Released(int pointerId, Vec3 position, bool canceled);

  Runtime* runtime_;
  UiResources resources_;
  RenderWorld* attachedTo_ = nullptr;
  std::array<Press, kMaxTouches + 1> presses_{};
  int pressCount_ = 0;
};

}  // namespace engine
