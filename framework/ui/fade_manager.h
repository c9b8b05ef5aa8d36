#pragma once

#include <functional>
#include <memory>

#include "framework/ui/fade_manager_base.h"

namespace engine {
class GameObject;
}

namespace RuvoUtility {

// The game's fade: a canvas instantiated from the resource "CustomCanvasFade" when the
// application ships one, else "CanvasFade"; it survives scene loads and can show a loading
// indicator while the screen is closed.
class FadeManager : public FadeManagerBase {
 public:
  LT_REFLECT_DECLARE()

  static constexpr const char* AssetPathDefault = "CanvasFade";
  static constexpr const char* AssetPathCustom = "CustomCanvasFade";

  engine::GameObject* loadingObj = nullptr;

  // The singleton, created from its resource on first use (and again if it was destroyed).
  // Throws std::runtime_error naming the resource when neither exists or the template has no
  // FadeManager with an image; nothing is created then.
  static FadeManager* Instance();

  void SetAlphaOne() override;
  void Open(std::function<void()> cb, float dur) override;
  // The base Close (the loading object stays as it is) and the one that can show it.
  using FadeManagerBase::Close;
  void Close(std::function<void()> cb, float dur, bool isShowLoadingObj);

  // Routines for a caller that waits for a fade. A fade cancelled by a later one never
  // completes, so its waiting routine yields until its owner is destroyed.
  engine::Routine CorOpen(float dur);
  engine::Routine CorClose(float dur);

  void OnDestroy() override;

 private:
  static FadeManager* instance;
};

}  // namespace RuvoUtility
