/*
 * Keeps one fade canvas in the persistent scene and hands it out through a static pointer, filled
 * on first request and cleared when that component is destroyed. Opening hides the loading object
 * and leaves the fade to the base class, while the closing variant here starts the base's fade
 * routine itself so that it can wrap the callback. The two waiting routines build on these and
 * poll a shared flag once per frame.
 */
#include "framework/ui/fade_manager.h"

#include <string>

#include "engine/content/content_error.h"
#include "engine/scene/content_origin.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/runtime.h"
#include "engine/ui/image.h"

LT_REFLECT(RuvoUtility::FadeManager, "FadeManager",
           t.Base<RuvoUtility::FadeManagerBase>().Field("loadingObj",
                                                        &RuvoUtility::FadeManager::loadingObj))

namespace RuvoUtility {

FadeManager* FadeManager::instance = nullptr;

FadeManager* FadeManager::Instance() {
  if (instance != nullptr) {
    return instance;
  }
  engine::Runtime& runtime = engine::Runtime::Current();
  const char* path = AssetPathCustom;
  engine::GameObject* fadeTemplate = runtime.LoadResource(path);
  if (fadeTemplate == nullptr) {
    path = AssetPathDefault;
    fadeTemplate = runtime.LoadResource(path);
  }
  // A fade canvas that is missing or incomplete is a content fault: the run ends with the file
  // and the field named, as for a fault the loader finds.
  if (fadeTemplate == nullptr) {
    throw engine::ContentError(std::string("resources/") + AssetPathDefault + ".json", "",
                               std::string("expected the fade canvas (or resources/") +
                                   AssetPathCustom + ".json), got no such file");
  }
  // The template is checked before it is copied, so `instance` is still null at every throw and a
  // later call starts over.
  const FadeManager* authored = fadeTemplate->GetComponent<FadeManager>();
  if (authored == nullptr) {
    throw engine::ContentError(engine::FieldPlace(*fadeTemplate, "components"),
                               "expected a FadeManager component, got none");
  }
  if (authored->image == nullptr) {
    throw engine::ContentError(engine::FieldPlace(*authored, "image"),
                               "expected a reference to the canvas's Image, got none");
  }
  engine::GameObject* copy = runtime.persistentScene().Instantiate(*fadeTemplate);
  instance = copy->GetComponent<FadeManager>();
  instance->init();
  return instance;
}

void FadeManager::OnDestroy() {
  // Destroying any other FadeManager must not drop the registered one.
  if (instance == this) {
    instance = nullptr;
  }
}

void FadeManager::SetAlphaOne() {
  FadeManagerBase::SetAlphaOne();
  if (loadingObj != nullptr) {
    loadingObj->SetActive(true);
  }
}

void FadeManager::Open(std::function<void()> cb, float dur) {
  if (loadingObj != nullptr) {
    loadingObj->SetActive(false);
  }
  FadeManagerBase::Open(std::move(cb), dur);
}

void FadeManager::Close(std::function<void()> cb, float dur, bool isShowLoadingObj) {
  // Must come before `routine` is overwritten, or the running fade's id would be lost and two
  // fades would step the same alpha.
  StopFade();
  routine = StartRoutine(cor(
      false,
      [this, cb = std::move(cb), isShowLoadingObj] {
        // Shown before `cb` runs: a callback that calls Open at once hides it again, whereas the
        // reverse order would leave it visible over the opening screen.
        if (isShowLoadingObj && loadingObj != nullptr) {
          loadingObj->SetActive(true);
        }
        if (cb) {
          cb();
        }
      },
      dur));
}

// The done flag is shared with the fade's callback: the waiting routine may be destroyed (its
// owner gone) while the fade it waits for still runs.
engine::Routine FadeManager::CorOpen(float dur) {
  auto isOpened = std::make_shared<bool>(false);
  Open([isOpened] { *isOpened = true; }, dur);
  while (!*isOpened) {
    co_await engine::WaitFrame{};
  }
}

engine::Routine FadeManager::CorClose(float dur) {
  auto isClosed = std::make_shared<bool>(false);
  // The third argument picks the overload above; false leaves the loading object as it is.
  Close([isClosed] { *isClosed = true; }, dur, false);
  while (!*isClosed) {
    co_await engine::WaitFrame{};
  }
}

}  // namespace RuvoUtility
