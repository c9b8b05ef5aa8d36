/*
 * Runs the pause and settings screens from button clicks. Pause and Resume only ask the runtime to
 * change its pause state; the screens themselves are switched in OnPauseChanged, which the runtime
 * calls through the subscription made in Awake. Settings live in the shared
 * PlayerSettings::Current(): Awake loads them, Toggle flips and stores one, and ShowState redraws
 * that setting's button from the shared value.
 */
#include "game/view/pause_menu.h"

#include <string>
#include <utility>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/storage/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

LT_REFLECT(PauseMenu, "PauseMenu",
           t.Field("pauseButton", &PauseMenu::pauseButton)
               .Required()
               .Field("pauseScreen", &PauseMenu::pauseScreen)
               .Required()
               .Field("pausePanel", &PauseMenu::pausePanel)
               .Required()
               .Field("settingsPanel", &PauseMenu::settingsPanel)
               .Required()
               .Field("resumeButton", &PauseMenu::resumeButton)
               .Required()
               .Field("restartButton", &PauseMenu::restartButton)
               .Required()
               .Field("settingsButton", &PauseMenu::settingsButton)
               .Required()
               .Field("backButton", &PauseMenu::backButton)
               .Required()
               .Field("soundButton", &PauseMenu::soundButton)
               .Required()
               .Field("hapticsButton", &PauseMenu::hapticsButton)
               .Required()
               .Field("reducedMotionButton", &PauseMenu::reducedMotionButton)
               .Required()
               .Field("holdFreeRunningButton", &PauseMenu::holdFreeRunningButton)
               .Required())

namespace {
// Names this menu's click listeners (with the menu as receiver).
constexpr const char* kClickKey = "PauseMenu";
constexpr const char* kSceneName = "MainScene";

// Awake walks this table to hook up and draw the setting buttons, so a setting left out of it gets
// neither a click listener nor its state shown.
constexpr PlayerSettings::Setting kSettings[] = {PlayerSettings::Sound, PlayerSettings::Haptics,
                                                 PlayerSettings::ReducedMotion,
                                                 PlayerSettings::HoldFreeRunning};

// A setting's switch: children of its button named so, the knob inside the track.
constexpr const char* kTrackName = "Switch";
constexpr const char* kKnobName = "Knob";
constexpr engine::Color kSwitchOn{0.12f, 0.55f, 0.26f, 1};
constexpr engine::Color kSwitchOff{0.55f, 0.58f, 0.64f, 1};
constexpr float kKnobInset = 4;  // canvas units between the knob and the track's end

// Looks at direct children only and returns the first match, or null when none has the name.
engine::Transform* ChildNamed(engine::Transform& parent, const char* name) {
  for (int i = 0; i < parent.childCount(); ++i) {
    if (parent.GetChild(i)->gameObject()->name == name) {
      return parent.GetChild(i);
    }
  }
  return nullptr;
}

const char* NameOf(PlayerSettings::Setting setting) {
  switch (setting) {
    case PlayerSettings::Sound:
      return "SOUND";
    case PlayerSettings::Haptics:
      return "HAPTICS";
    case PlayerSettings::ReducedMotion:
      return "REDUCED MOTION";
    // Leaves the switch for the return below it, so every path yields a name, even for a value
    // outside the listed cases.
    case PlayerSettings::HoldFreeRunning:
      break;
  }
  return "HOLD-FREE RUNNING";
}
}  // namespace

void PauseMenu::Awake() {
  // Has to come before the ShowState calls below, which draw from the loaded values. Without a
  // Preferences service the current settings stay as they are.
  if (auto* preferences = engine::Runtime::Current().GetService<engine::Preferences>()) {
    PlayerSettings::Current() = PlayerSettings::Load(*preferences);
  }
  pauseScreen->SetActive(false);
  pauseButton->onClick.AddListener(this, kClickKey, [this] { Pause(); });
  resumeButton->onClick.AddListener(this, kClickKey, [this] { Resume(); });
  restartButton->onClick.AddListener(this, kClickKey, [this] { Restart(); });
  settingsButton->onClick.AddListener(this, kClickKey, [this] { ShowSettings(true); });
  backButton->onClick.AddListener(this, kClickKey, [this] { ShowSettings(false); });
  for (PlayerSettings::Setting setting : kSettings) {
    // The setting is captured by value, so each button keeps its own after the loop has moved on.
    ButtonOf(setting)->onClick.AddListener(this, kClickKey, [this, setting] { Toggle(setting); });
    ShowState(setting);
  }
  pauseSubscription_ = engine::Runtime::Current().SubscribePause(this);
}

void PauseMenu::OnDestroy() {
  // The buttons are this scene's too; only the runtime outlives the menu.
  pauseSubscription_.Reset();
}

// Reached for a pause from the button and from the host alike, which is why the screens are
// switched here and not in Pause or Resume. Going back to the pause panel each time means a pause
// never opens on the settings left showing before.
void PauseMenu::OnPauseChanged(bool paused) {
  pauseScreen->SetActive(paused);
  ShowSettings(false);
}

void PauseMenu::Pause() {
  engine::Runtime::Current().SetPaused(true);
}

void PauseMenu::Resume() {
  engine::Runtime::Current().SetPaused(false);
}

void PauseMenu::Restart() {
  engine::Runtime& runtime = engine::Runtime::Current();
  // The pause is state of the runtime, which outlives the scene, so it is lifted here and not left
  // to the reload.
  runtime.SetPaused(false);
  runtime.LoadScene(kSceneName);
}

// Exactly one of the two panels is on after this call.
void PauseMenu::ShowSettings(bool show) {
  pausePanel->SetActive(!show);
  settingsPanel->SetActive(show);
}

// Flips the shared value first, since both the store and the redraw read it from there. Without a
// Preferences service the change still takes effect but is not saved.
void PauseMenu::Toggle(PlayerSettings::Setting setting) {
  PlayerSettings& settings = PlayerSettings::Current();
  settings[setting] = !settings[setting];
  if (auto* preferences = engine::Runtime::Current().GetService<engine::Preferences>()) {
    settings.Store(*preferences, setting);
  }
  ShowState(setting);
}

engine::Button* PauseMenu::ButtonOf(PlayerSettings::Setting setting) const {
  switch (setting) {
    case PlayerSettings::Sound:
      return soundButton;
    case PlayerSettings::Haptics:
      return hapticsButton;
    case PlayerSettings::ReducedMotion:
      return reducedMotionButton;
    // Shares the final return, so the result is one of the four buttons whatever value comes in.
    case PlayerSettings::HoldFreeRunning:
      break;
  }
  return holdFreeRunningButton;
}

void PauseMenu::ShowState(PlayerSettings::Setting setting) {
  const bool on = PlayerSettings::Current()[setting];
  engine::GameObject& button = *ButtonOf(setting)->gameObject();
  auto* label = button.GetComponentInChildren<engine::Text>();
  // The words and the switch are updated independently: a button may have either one, both or
  // neither.
  if (label != nullptr) {
    label->text = std::string(NameOf(setting)) + (on ? ": ON" : ": OFF");
  }
  // The switch drawn beside the words, when the button has one: a track that is coloured when
  // on and grey when off, and a knob at its right or left end.
  engine::Transform* track = ChildNamed(button.transform(), kTrackName);
  engine::Transform* knob = track != nullptr ? ChildNamed(*track, kKnobName) : nullptr;
  if (track == nullptr || knob == nullptr) {
    return;
  }
  if (auto* image = track->gameObject()->GetComponent<engine::Image>()) {
    image->color = on ? kSwitchOn : kSwitchOff;
  }
  if (auto* rect = knob->gameObject()->GetComponent<engine::RectTransform>()) {
    const float side = on ? 1.0f : 0.0f;
    // Both anchors sit on the same point of the track's edge, so the offsets alone give the knob's
    // width and its distance from that edge.
    rect->anchorMin = {side, 0.5f};
    rect->anchorMax = {side, 0.5f};
    const float size = rect->offsetMax.x - rect->offsetMin.x;
    // The inset is the knob's centre measured from the anchored edge, negative when that is the
    // right one. For a knob 40 wide, on gives -24 and offsets -44 to -4; off gives 24 and offsets
    // 4 to 44. The width comes out unchanged, so repeated toggles don't make the knob grow or
    // drift.
    const float inset = on ? -size / 2 - kKnobInset : size / 2 + kKnobInset;
    rect->offsetMin.x = inset - size / 2;
    rect->offsetMax.x = inset + size / 2;
  }
}
