/*
 * Draws the active canvases and turns mouse or touch input into button clicks. A process-wide
 * overlay hung on the RenderWorld forwards drawing to the most recently constructed UiSystem,
 * which walks the object tree of each root canvas. In the UiEvents phase a press records its
 * pointer and button in a small table, and a release clicks only when it lands on that same
 * button. The table holds plain Button pointers, so a button has to be dropped through
 * ForgetButton before it goes away.
 */
#include "engine/ui/ui_system.h"

#include "engine/render/render_world.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

#ifndef LOOPTRAP_BUILD_CONTENT_DIR
#define LOOPTRAP_BUILD_CONTENT_DIR "content"
#endif

namespace engine {
namespace {

constexpr int kMousePointer = -1;

UiSystem* g_drawing = nullptr;

// The RenderWorld keeps a plain pointer to its overlays and may outlive the UiSystem (services
// go down in no fixed order), so it is handed this object, which lives as long as the process
// and draws whichever UiSystem is current.
class UiOverlay : public Overlay2D {
 public:
  void DrawOverlay(Draw2D& draw) override {
    if (g_drawing != nullptr) {
      g_drawing->Draw(draw);
    }
  }
};
UiOverlay g_overlay;

// Depth first, parent before children, so children paint over their parent and later siblings over
// earlier ones. An object without a RectTransform hands its parent's rectangle on unchanged.
void DrawTree(UiPainter& painter, const GameObject& object, const Rect2D& parent, float scale) {
  const RectTransform* rt = object.GetComponent<RectTransform>();
  const Rect2D rect = rt != nullptr ? rt->Resolve(parent, scale) : parent;
  for (const auto& component : object.components()) {
    auto* graphic = dynamic_cast<Graphic*>(component.get());
    if (graphic != nullptr && graphic->enabled()) {
      graphic->Draw(painter, rect, scale);
    }
  }
  const Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    const GameObject& child = *t.GetChild(i)->gameObject();
    // Skipping a child skips its whole subtree.
    if (child.activeSelf() && !child.destroyed()) {
      DrawTree(painter, child, rect, scale);
    }
  }
}

}  // namespace

const char* UiSystem::BuildContentDir() {
  return LOOPTRAP_BUILD_CONTENT_DIR;
}

UiSystem& UiSystem::Install(Runtime& runtime, std::string contentRoot) {
  UiSystem& ui = runtime.AddService(std::make_unique<UiSystem>(runtime, std::move(contentRoot)));
  ui.AttachOverlay();
  return ui;
}

// The order of the roots matters: a file under contentRoot wins over one of the same path in the
// build's content.
UiSystem::UiSystem(Runtime& runtime, std::string contentRoot)
    : runtime_(&runtime), resources_({std::move(contentRoot), BuildContentDir()}) {
  runtime_->AddFrameHandler(FramePhase::UiEvents, this);
  g_drawing = this;
}

UiSystem::~UiSystem() {
  // A newer UiSystem may already have taken over drawing; its pointer must survive the end of this
  // one.
  if (g_drawing == this) {
    g_drawing = nullptr;
  }
  runtime_->RemoveFrameHandler(this);
}

void UiSystem::AttachOverlay() {
  RenderWorld* world = runtime_->GetService<RenderWorld>();
  // RunPhase calls this each UiEvents phase, so the comparison keeps the overlay from being added
  // again to the same world. With no world yet, attachedTo_ stays null and a later call attaches.
  if (world != nullptr && world != attachedTo_) {
    world->AddOverlay(&g_overlay, kOverlayOrder);
  }
  attachedTo_ = world;
}

void UiSystem::Draw(Draw2D& draw) {
  UiPainter painter(draw, resources_);
  for (Canvas* canvas : Canvas::ActiveRootCanvases()) {
    const GameObject& root = *canvas->gameObject();
    DrawTree(painter, root, canvas->pixelRect(), canvas->scaleFactor());
  }
}

void UiSystem::RunPhase(FramePhase phase, float) {
  if (phase != FramePhase::UiEvents) {
    return;
  }
  // A RenderWorld installed after the UI gets the overlay before its first Render phase.
  AttachOverlay();
  if (Input::mouseMode()) {
    Vec3 mouse = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
      Pressed(kMousePointer, mouse);
    }
    // Tested after the press, so a press and release within one frame still make a click.
    if (Input::GetMouseButtonUp(0)) {
      Released(kMousePointer, mouse, false);
    }
    // In mouse mode touches are not read at all, so one gesture can't count twice.
    return;
  }
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch touch = Input::GetTouch(i);
    switch (touch.phase) {
      case TouchPhase::Began:
        Pressed(touch.fingerId, touch.position);
        break;
      case TouchPhase::Ended:
        Released(touch.fingerId, touch.position, false);
        break;
      case TouchPhase::Canceled:
        Released(touch.fingerId, touch.position, true);
        break;
      default:
        break;
    }
  }
}

// Removes the pointer's entry and returns its button, or null if it held none. The last entry
// fills the hole: taking index 0 of three moves index 2 there and leaves two, so order is not
// kept.
Button* UiSystem::TakePress(int pointerId) {
  for (int i = 0; i < pressCount_; ++i) {
    if (presses_[static_cast<size_t>(i)].pointerId == pointerId) {
      Button* button = presses_[static_cast<size_t>(i)].button;
      presses_[static_cast<size_t>(i)] = presses_[static_cast<size_t>(--pressCount_)];
      return button;
    }
  }
  return nullptr;
}

// Two fingers may hold one button. Callers take their own entry out first, so this tells whether
// another pointer still keeps it pressed.
bool UiSystem::HeldByAnyPointer(const Button* button) const {
  for (int i = 0; i < pressCount_; ++i) {
    if (presses_[static_cast<size_t>(i)].button == button) {
      return true;
    }
  }
  return false;
}

void UiSystem::Pressed(int pointerId, Vec3 position) {
  // A pointer pressed again without a release (a lost event) starts over.
  if (Button* old = TakePress(pointerId)) {
    old->SetPressed(HeldByAnyPointer(old));
  }
  Button* button = UI::ButtonOf(UI::Raycast(position));
  // With the table full the press is ignored, and its later release finds no entry and does
  // nothing.
  if (button == nullptr || !button->interactable || !button->isActiveAndEnabled() ||
      pressCount_ == static_cast<int>(presses_.size())) {
    return;
  }
  presses_[static_cast<size_t>(pressCount_++)] = {pointerId, button};
  button->SetPressed(true);
}

void UiSystem::Released(int pointerId, Vec3 position, bool canceled) {
  Button* button = TakePress(pointerId);
  if (button == nullptr) {
    return;
  }
  // Done before the cancel test, so a cancelled touch also lets the button up.
  button->SetPressed(HeldByAnyPointer(button));
  if (canceled || !button->interactable || !button->isActiveAndEnabled()) {
    return;
  }
  // Only the release position counts: sliding off and back still clicks, while letting go
  // elsewhere does not.
  if (UI::ButtonOf(UI::Raycast(position)) == button) {
    onAnyClick.Invoke();
    button->onClick.Invoke();
  }
}

void UiSystem::ForgetButton(Button* button) {
  for (int i = 0; i < pressCount_;) {
    // The index stays put after a removal, because the entry moved into the slot has not been
    // checked yet and may hold the same button.
    if (presses_[static_cast<size_t>(i)].button == button) {
      presses_[static_cast<size_t>(i)] = presses_[static_cast<size_t>(--pressCount_)];
    } else {
      ++i;
    }
  }
}

}  // namespace engine
