/*
 * Builds the fade's canvas and image in code on first use, then leaves all fading to the base
 * class. Its instance pointer is separate from FadeManager's, so both fades can exist at once.
 * Instance adds the component first, because setupCompnent builds on the object that owns it.
 */
#include "framework/ui/fade_manager_simple.h"

#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

LT_REFLECT(RuvoUtility::FadeManagerSimple, "FadeManagerSimple",
           t.Base<RuvoUtility::FadeManagerBase>())

namespace RuvoUtility {

FadeManagerSimple* FadeManagerSimple::instance = nullptr;

FadeManagerSimple* FadeManagerSimple::Instance() {
  if (instance != nullptr) {
    return instance;
  }
  engine::Runtime& runtime = engine::Runtime::Current();
  engine::GameObject* object = runtime.persistentScene().CreateObject("SimpleFadeCanvas");
  instance = object->AddComponent<FadeManagerSimple>();
  instance->setupCompnent();
  return instance;
}

void FadeManagerSimple::OnDestroy() {
  // Only the current instance clears the pointer, so the next Instance call builds a new canvas.
  if (instance == this) {
    instance = nullptr;
  }
}

void FadeManagerSimple::setupCompnent() {
  engine::GameObject& canvasObject = *gameObject();
  canvasObject.AddComponent<engine::RectTransform>();
  auto* canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas->renderMode = engine::Canvas::ScreenSpaceOverlay;
  canvas->sortingOrder = 900;
  auto* scaler = canvasObject.AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleWithScreenSize;
  scaler->referenceResolution = {750, 1335};
  scaler->screenMatchMode = engine::CanvasScaler::MatchWidthOrHeight;
  scaler->matchWidthOrHeight = 0;  // the width alone is matched
  scaler->referencePixelsPerUnit = 100;
  canvasObject.AddComponent<engine::GraphicRaycaster>()->ignoreReversedGraphics = true;

  engine::GameObject* front =
      canvasObject.scene().CreateObject("FadeFrontImage", &canvasObject.transform());
  auto* rect = front->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta({0, 0});
  // Anchors at the parent's opposite corners with zero offsets make the image fill the canvas,
  // whatever its size.
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->offsetMin = {0, 0};
  rect->offsetMax = {0, 0};
  // The base class works through this pointer, though the image sits on the child object.
  image = front->AddComponent<engine::Image>();
  image->color = {0, 0, 0, 1};
  image->raycastTarget = true;
  // Takes the place of init, which would also open the screen. Without this copy the next SetAlpha
  // or fade step would overwrite the black with whatever setColor held.
  setColor = image->color;
}

}  // namespace RuvoUtility
