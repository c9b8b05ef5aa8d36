#include "game/feedback/game_feedback.h"

#include "engine/platform/audio/mixer.h"
#include "engine/render/render_world.h"
#include "engine/ui/ui_system.h"

namespace {
// Above the UI canvases: the flash covers the whole screen, the pops sit under it.
constexpr int kFlashOverlayOrder = 1000;
constexpr int kPopOverlayOrder = 999;
}  // namespace

GameFeedback& GameFeedback::Install(engine::Runtime& runtime, engine::ContentStore& content) {
  auto& feedback = runtime.AddService(std::make_unique<GameFeedback>(runtime, content));
  runtime.AddFrameHandler(engine::FramePhase::Navigation, &feedback);
  if (feedback.render_ != nullptr) {
    feedback.render_->AddOverlay(&feedback.view_.flash(), kFlashOverlayOrder);
    feedback.render_->AddOverlay(&feedback.pops_.pops(), kPopOverlayOrder);
  }
  return feedback;
}

GameFeedback::GameFeedback(engine::Runtime& runtime, engine::ContentStore& content)
    : runtime_(runtime),
      render_(runtime.GetService<engine::RenderWorld>()),
      sound_(content, runtime.GetService<engine::UiSystem>(), switches_),
      view_(render_, switches_),
      pops_(runtime.persistentScene(), runtime.GetService<engine::UiSystem>()),
      level_(runtime) {
  level_.Add(sound_);
  level_.Add(view_);
  level_.Add(falling_);
  level_.Add(pops_);
}

GameFeedback::~GameFeedback() {
  // The runtime outlives its services, and the process-wide channel table may outlive both.
  runtime_.RemoveFrameHandler(this);
}

void GameFeedback::SetSwitches(const FeedbackSwitches& switches) {
  switches_ = switches;
  mixer().SetMuted(!switches.sound);
  if (switches.reducedMotion) {
    view_.Stop();
  }
}

void GameFeedback::FollowSettings() {
  // The settings screen changes the player's settings (and the screens load them when a scene
  // starts); each change reaches the switches on the next frame that runs.
  const PlayerSettings& settings = PlayerSettings::Current();
  sound_.SetMusicVolume(static_cast<float>(settings.musicVolume) / 100.0f);
  if (settings.sound != followed_.sound || settings.haptics != followed_.haptics ||
      settings.reducedMotion != followed_.reducedMotion) {
    followed_ = settings;
    SetSwitches({settings.sound, settings.haptics, settings.reducedMotion});
  }
}

void GameFeedback::RunPhase(engine::FramePhase phase, float deltaTime) {
  if (phase != engine::FramePhase::Navigation) {
    return;
  }
  FollowSettings();
  level_.Update(deltaTime);
  view_.Animate(deltaTime);
  pops_.Animate(deltaTime);
}
