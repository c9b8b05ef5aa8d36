#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/vec.h"
#include "engine/input/input_source.h"
#include "engine/input/touch_tracker.h"
#include "event_log.h"
#include "game_run.h"

namespace app {
class EventStream;
}
namespace engine {
class ContentStore;
class Runtime;
}  // namespace engine
namespace RuvoUtility {
class Entity;
class EntityGroup;
class GameEvent;
}  // namespace RuvoUtility
class GameMain;

namespace integration {

// Pointer events a test hands the game while it runs: each lands on the frame it names, or on
// the next frame for Down/Move/Up. Plays the finger as the headless script source does: the
// primary mouse button and, in touch mode, one touch with finger id 0.
class QueuedPointer : public engine::InputSource {
 public:
  enum class Action { Down, Move, Up };
  struct Event {
    int64_t frame;
    Action action;
    engine::Vec3 position;  // screen pixels, origin bottom-left
  };

  void Push(const Event& event);
  // Every event of a script in the input file format ("FRAME down|move|up X Y"); throws
  // engine::InputScriptError naming `fileName` for a bad line.
  void PushScript(const std::string& text, const std::string& fileName);
  bool held() const { return held_; }

  void Sample(engine::InputState& state, int64_t frame) override;

 private:
  std::vector<Event> pending_;  // in push order; events of past frames are applied first
  engine::TouchTracker touches_;
  bool held_ = false;
};

// The whole game in this process, built as the headless host builds it: the runtime with every
// engine module (the null renderer, a queued pointer), the shipped content, the preferences in
// a fresh temporary folder and the event stream recorded in memory. A test steps frames, moves
// the finger and looks at the player, the enemy, hole and obstacle groups and the save.
class LevelHarness {
 public:
  struct Setup {
    int32_t seed = 1;
    // Written as prefs.json before the game starts; empty: no save yet.
    std::string prefsJson;
    // Whether the event stream is kept in log(); long runs that watch the heap keep nothing.
    bool keepEvents = true;
    // The content root; empty: the shipped content.
    std::filesystem::path contentDir;
  };

  LevelHarness();
  explicit LevelHarness(const Setup& setup);
  ~LevelHarness();
  LevelHarness(const LevelHarness&) = delete;
  LevelHarness& operator=(const LevelHarness&) = delete;

  void Step(int frames = 1);
  // Steps until `done` holds after a frame, at most `limit` frames; whether it held.
  bool StepUntil(const std::function<bool()>& done, int limit);
  // Frames run so far (the number of the last frame).
  int64_t frame() const;

  // The finger, on the next frame.
  void Down(float x, float y);
  void Move(float x, float y);
  void Up(float x, float y);
  // Events of a script in the input file format, at the frames it names.
  void PlayScript(const std::string& text, const std::string& fileName = "script");
  bool fingerHeld() const { return pointer_->held(); }

  engine::Runtime& runtime() { return *runtime_; }
  GameMain& gameMain();
  // Whether the current scene's start-up has finished (the level is placed and running).
  bool ready();
  RuvoUtility::Entity& player();
  engine::Vec3 playerPosition();
  // The state the player's animator plays or fades to ("Idle", "Run", "Death").
  std::string playerAnimation();
  // Which of the four switched screens are showing: "start", "play", "clear", "failure", joined
  // by "+" when several are (never in a sound run), "" when none is.
  std::string screensShown();
  // Whether the screen point (pixels, origin bottom-left) lies on the clear screen's next button
  // and on the failure screen's continue button, as laid out now (a hidden screen's button
  // still has its rectangle).
  bool OnNextButton(float x, float y);
  bool OnContinueButton(float x, float y);

  // Members of the groups of the current level, as announced on its channels (empty slots
  // skipped). Dropped enemies stay in the enemy group until the enemy system removes them.
  std::vector<RuvoUtility::Entity*> enemies() const;
  std::vector<RuvoUtility::Entity*> holes() const;
  std::vector<RuvoUtility::Entity*> obstacles() const;
  // The level's enemies as placed at its spawn points, dropped or not.
  std::vector<RuvoUtility::Entity*> spawnedEnemies();

  // The value under "SaveKey" as the preferences file on disk holds it; empty when there is
  // none.
  std::string storedSave() const;
  const std::filesystem::path& dataDir() const { return temp_.path(); }
  const EventLog& log() const { return log_; }
  // Scenes loaded so far ("MainScene" at the start and at every reload).
  int sceneLoads() const { return sceneLoads_; }

 private:
  struct Groups;
  void TrackCurrentTable();

  TempDir temp_;
  EventLog log_;
  int sceneLoads_ = 0;
  std::unique_ptr<app::EventStream> events_;
  std::unique_ptr<engine::ContentStore> content_;
  std::unique_ptr<engine::Runtime> runtime_;
  QueuedPointer* pointer_ = nullptr;  // owned by the input system
  std::unique_ptr<Groups> groups_;
};

}  // namespace integration
