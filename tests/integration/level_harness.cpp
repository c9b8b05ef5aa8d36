/*
 * Runs the complete game inside the test process and drives it by hand, one fixed-length frame at
 * a time. Construction prepares the preferences folder, resets process-wide engine state, wires
 * the event stream and services, and loads the scene last. Tests then queue pointer events, and a
 * frame run by the harness lets the input source apply those that are due. Queries read the live
 * scene, the groups rebuilt for each new channel table, the recorded log or the preferences file.
 * Teardown order matters, because the parts hold plain pointers to each other.
 */
#include "level_harness.h"

#include <algorithm>
#include <stdexcept>

#include "app/command_line.h"
#include "app/event_stream.h"
#include "app/services.h"
#include "engine/animation/animator.h"
#include "engine/content/content_store.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_source.h"
#include "engine/render/null_backend.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/storage/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "framework/ecs/entity.h"
#include "framework/ecs/entity_component.h"
#include "framework/ecs/entity_group.h"
#include "framework/systems/master_system.h"
#include "framework/systems/singleton.h"
#include "game/components/canvases.h"
#include "game/components/character_component.h"
#include "game/definitions/define.h"
#include "game/main/game_main.h"
#include "game/systems/level_rule_system.h"

namespace integration {

void QueuedPointer::Push(const Event& event) {
  // Nothing is sorted by frame. When several events fall due in one sample they apply in push
  // order, so an Up for frame 5 pushed before a Down for frame 3 still goes first if both are due
  // at frame 6.
  pending_.push_back(event);
}

void QueuedPointer::PushScript(const std::string& text, const std::string& fileName) {
  engine::ScriptedInputSource script = engine::ScriptedInputSource::FromText(text, fileName);
  for (const auto& event : script.events()) {
    // The two Action enums are unrelated types, so they are matched by name; whatever is neither
    // Down nor Move becomes Up.
    Action action = event.action == engine::ScriptedInputSource::Action::Down   ? Action::Down
                    : event.action == engine::ScriptedInputSource::Action::Move ? Action::Move
                                                                                : Action::Up;
    Push({event.frame, action, {event.x, event.y, 0}});
  }
}

void QueuedPointer::Sample(engine::InputState& state, int64_t frame) {
  const bool touchMode = !engine::Input::mouseMode();
  touches_.BeginFrame();
  // Due means at or before this frame, so an event naming a past frame is applied at the next
  // sample instead of being lost.
  auto due = [frame](const Event& event) { return event.frame <= frame; };
  for (const Event& event : pending_) {
    if (!due(event)) {
      continue;
    }
    // Even an Up carries its position. If a Down and an Up are both due now, mouseDown and mouseUp
    // both end up true while mouseHeld ends false.
    state.mousePosition = event.position;
    switch (event.action) {
      case Action::Down:
        state.mouseHeld[0] = true;
        state.mouseDown[0] = true;
        if (touchMode) {
          touches_.Down(0, event.position);
        }
        held_ = true;
        break;
      case Action::Move:
        if (touchMode) {
          touches_.Move(0, event.position);
        }
        break;
      case Action::Up:
        state.mouseHeld[0] = false;
        state.mouseUp[0] = true;
        if (touchMode) {
          touches_.Up(0, event.position);
        }
        held_ = false;
        break;
    }
  }
  // Uses the same test as the loop, so exactly the applied events go and later ones keep their
  // order. Erasing inside the loop would invalidate its iterators.
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(), due), pending_.end());
  if (touchMode) {
    touches_.CopyTo(state);
  } else {
    state.touchCount = 0;
  }
}

// Groups of the harness's own over the current channel table, made as soon as a new table
// exists (start-up step 0), so they hear every announcement of the level, as the systems do.
struct LevelHarness::Groups {
  // The table these groups were made for; TrackCurrentTable compares it by address to notice a new
  // level.
  RuvoUtility::GameEvent* table;
  RuvoUtility::EntityGroup enemies{Define::Group::EnemyGroup()};
  RuvoUtility::EntityGroup holes{Define::Group::HoleGroup()};
  RuvoUtility::EntityGroup obstacles{Define::Group::ObstacleGroup()};
};

namespace {

// Edges count as inside: a rectangle at x 50 with width 100 covers 50 to 150 inclusive.
bool Covers(const engine::GameObject& object, float x, float y) {
  engine::Rect2D rect = engine::ScreenRectOf(object);
  return x >= rect.x && x <= rect.x + rect.width && y >= rect.y && y <= rect.y + rect.height;
}

// The result is a snapshot of non-owning pointers; later changes to the group do not alter the
// list.
std::vector<RuvoUtility::Entity*> Members(const RuvoUtility::EntityGroup& group) {
  std::vector<RuvoUtility::Entity*> members;
  for (RuvoUtility::Entity* entity : group.groupEntities()) {
    if (entity != nullptr) {
      members.push_back(entity);
    }
  }
  return members;
}

}  // namespace

LevelHarness::LevelHarness() : LevelHarness(Setup{}) {}

LevelHarness::LevelHarness(const Setup& setup) {
  if (!setup.prefsJson.empty()) {
    WriteFile(temp_.path() / "prefs.json", setup.prefsJson);
  }
  // Screen and input state is process-wide, so it is cleared before this game starts. The seed is
  // set before the scene loads, so start-up draws from the sequence the test chose.
  engine::Screen::Reset();
  engine::Input::Reset();
  app::RegisterAllTypes();
  engine::Random::InitState(setup.seed);

  // The stream first: it sees every line of the run, the teardown's included.
  events_ =
      std::make_unique<app::EventStream>([this, keep = setup.keepEvents](const std::string& line) {
        // The flag is captured by value because the stream outlives the setup, which is a
        // temporary in the default constructor. Both vectors grow together, so an index names the
        // same line in raw and parsed form.
        if (keep) {
          log_.lines.push_back(line);
          log_.events.push_back(nlohmann::json::parse(line));
        }
      });
  runtime_ = std::make_unique<engine::Runtime>();
  auto& prefs = runtime_->AddService(std::make_unique<engine::Preferences>(temp_.path()));
  // This hook and the scene hook below use events_, and both are set before LoadScene so that the
  // first load is counted and recorded too.
  prefs.onFlush = [this](const std::string& key, const std::string* value) {
    events_->Prefs(key, value);
  };
  runtime_->onSceneLoaded = [this](const std::string& name) {
    ++sceneLoads_;
    events_->Scene(name);
  };
  const std::string contentDir =
      setup.contentDir.empty() ? std::string(LOOPTRAP_SOURCE_CONTENT) : setup.contentDir.string();
  content_ = std::make_unique<engine::ContentStore>(contentDir);
  runtime_->SetContentSource(content_.get());

  app::Options options;
  options.headless = true;
  options.contentDir = contentDir;
  options.dataDir = temp_.path().string();
  auto pointer = std::make_unique<QueuedPointer>();
  // Taken before the move leaves the local pointer null; it stays usable only as long as the
  // runtime's services do.
  pointer_ = pointer.get();
  app::InstallServices(*runtime_, *content_, options, std::make_unique<engine::NullBackend>(),
                       std::move(pointer));
  runtime_->LoadScene("MainScene");
}

LevelHarness::~LevelHarness() {
  // The groups listen to the current table; they leave it before the scene goes.
  groups_.reset();
  // The runtime holds a plain pointer to the content store and its hooks write to the event
  // stream, so it must be destroyed before both.
  runtime_.reset();
  content_.reset();
  events_.reset();
}

// Runs after every frame. An unchanged table keeps the existing groups and their members; a
// missing one also leaves them untouched.
void LevelHarness::TrackCurrentTable() {
  RuvoUtility::GameEvent* table = RuvoUtility::Singleton::CurrentGameEvent();
  if (table == nullptr || (groups_ != nullptr && groups_->table == table)) {
    return;
  }
  // The old groups' table is gone with its subscriptions; their destructor leaves it alone.
  groups_.reset();
  groups_ = std::make_unique<Groups>();
  groups_->table = table;
}

void LevelHarness::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    // Game time advances by a fixed 1/60 s whatever the real clock does, so 48 frames are 0.8 s on
    // any machine.
    runtime_->RunFrame(1.0f / 60.0f);
    TrackCurrentTable();
  }
}

// The condition is tested only after a frame, so one that already holds still costs a frame, and a
// limit of 0 returns false without asking.
bool LevelHarness::StepUntil(const std::function<bool()>& done, int limit) {
  for (int i = 0; i < limit; ++i) {
    Step();
    if (done()) {
      return true;
    }
  }
  return false;
}

int64_t LevelHarness::frame() const {
  return engine::Time::Current().frameCount;
}

void LevelHarness::Down(float x, float y) {
  // The next frame to run is frame() + 1. Calls made without a Step between them share that frame
  // and apply in call order.
  pointer_->Push({frame() + 1, QueuedPointer::Action::Down, {x, y, 0}});
}

void LevelHarness::Move(float x, float y) {
  pointer_->Push({frame() + 1, QueuedPointer::Action::Move, {x, y, 0}});
}

void LevelHarness::Up(float x, float y) {
  pointer_->Push({frame() + 1, QueuedPointer::Action::Up, {x, y, 0}});
}

void LevelHarness::PlayScript(const std::string& text, const std::string& fileName) {
  // Script frames are absolute, not counted from now: at frame 60, "70 down" lands ten frames
  // later.
  pointer_->PushScript(text, fileName);
}

// Searched afresh on each call because a reload replaces the scene's objects; do not keep the
// reference across one.
GameMain& LevelHarness::gameMain() {
  for (auto& object : runtime_->activeScene().objects()) {
    if (auto* main = object->GetComponent<GameMain>()) {
      return *main;
    }
  }
  throw std::logic_error("the active scene has no GameMain");
}

bool LevelHarness::ready() {
  return gameMain().isReadyForTests();
}

RuvoUtility::Entity& LevelHarness::player() {
  // Needs playerCharaEc to be set already, so wait for start-up before asking about the player.
  return *gameMain().playerCharaEc->ToEntity();
}

engine::Vec3 LevelHarness::playerPosition() {
  return player().transform->position();
}

std::string LevelHarness::playerAnimation() {
  return std::string(player().GetComponent<CharacterComponent>()->animator->currentState());
}

std::string LevelHarness::screensShown() {
  GameMain& main = gameMain();
  // The array order fixes the joined text: play and clear together read "play+clear".
  const std::pair<const char*, engine::Component*> screens[] = {{"start", main.startCanvas},
                                                                {"play", main.playCanvas},
                                                                {"clear", main.clearCanvas},
                                                                {"failure", main.failureCanvas}};
  std::string shown;
  for (const auto& [name, canvas] : screens) {
    if (canvas->gameObject()->activeInHierarchy()) {
      shown += (shown.empty() ? "" : "+") + std::string(name);
    }
  }
  return shown;
}

bool LevelHarness::OnNextButton(float x, float y) {
  return Covers(*gameMain().clearCanvas->nextButton->gameObject(), x, y);
}

bool LevelHarness::OnContinueButton(float x, float y) {
  return Covers(*gameMain().failureCanvas->continueButton->gameObject(), x, y);
}

std::vector<RuvoUtility::Entity*> LevelHarness::enemies() const {
  // Before the first channel table exists there are no groups, and the answer is an empty list.
  return groups_ != nullptr ? Members(groups_->enemies) : std::vector<RuvoUtility::Entity*>{};
}

std::vector<RuvoUtility::Entity*> LevelHarness::holes() const {
  return groups_ != nullptr ? Members(groups_->holes) : std::vector<RuvoUtility::Entity*>{};
}

std::vector<RuvoUtility::Entity*> LevelHarness::obstacles() const {
  return groups_ != nullptr ? Members(groups_->obstacles) : std::vector<RuvoUtility::Entity*>{};
}

std::vector<RuvoUtility::Entity*> LevelHarness::spawnedEnemies() {
  RuvoUtility::MasterSystem* master = gameMain().masterSystemForTests();
  if (master == nullptr) {
    return {};
  }
  // The systems are held by interface, so the cast picks out the level rules; without them the
  // list is empty.
  for (RuvoUtility::IGameSystem* system : master->systems) {
    if (auto* rules = dynamic_cast<LevelRuleSystem*>(system)) {
      return rules->spawnedEnemies();
    }
  }
  return {};
}

// Reads the disk and not the live preferences, so a value not yet written does not show. A
// malformed file throws from parse.
std::string LevelHarness::storedSave() const {
  std::filesystem::path file = temp_.path() / "prefs.json";
  if (!std::filesystem::exists(file)) {
    return {};
  }
  nlohmann::json prefs = nlohmann::json::parse(ReadFile(file));
  return prefs.value("SaveKey", "");
}

}  // namespace integration
