#pragma once

#include "framework/ui/fade_manager_base.h"

namespace RuvoUtility {

// A fade that needs no resource: a black full-screen canvas built in code. It starts closed
// (opaque, catching touches) and survives scene loads.
class FadeManagerSimple : public FadeManagerBase {
 public:
  LT_REFLECT_DECLARE()

  static FadeManagerSimple* Instance();
  void OnDestroy() override;

 private:
  void setupCompnent();
  static FadeManagerSimple* instance;
};

}  // namespace RuvoUtility
