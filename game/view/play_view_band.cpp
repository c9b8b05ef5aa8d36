/*
 * Refits the main camera's viewport at Start and on every frame, measuring the bar on the screen
 * and giving the camera the full width below it.
 */
#include "game/view/play_view_band.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/content_origin.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"
#include "engine/ui/rect_transform.h"

LT_REFLECT(PlayViewBand, "PlayViewBand",
           t.Field("bar", &PlayViewBand::bar).Required().Field("gap", &PlayViewBand::gap))

float PlayViewBand::PictureShare(float barBottom, float gapPixels, float screenHeight) {
  // Written as a negated test so that a NaN height is caught along with zero and negative ones.
  if (!(screenHeight > 0)) {
    return 1;
  }
  // Never less than half the screen, whatever a bar's authored size: the level stays playable.
  return std::clamp((barBottom - gapPixels) / screenHeight, 0.5f, 1.0f);
}

void PlayViewBand::Start() {
  Fit();
}

void PlayViewBand::Update(float /*deltaTime*/) {
  Fit();
}

void PlayViewBand::Fit() {
  engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr || bar == nullptr) {
    return;
  }
  float scale = 1;
  // Also yields the scale that turns the gap from canvas units into pixels. A bar bottom at 1800,
  // a gap of 6 at scale 2 and a height of 2000 give 1788 / 2000 = 0.894.
  const engine::Rect2D rect = engine::ScreenRectOf(*bar->gameObject(), &scale);
  const float share =
      PictureShare(rect.y, gap * scale, static_cast<float>(engine::Screen::height()));
  camera->viewport = {0, 0, 1, share};
}
