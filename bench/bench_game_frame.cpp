// Whole headless frames of the game over the shipped content, built as the headless host builds
// it (every engine module, the null renderer): a frame of level 1 while the character runs and
// its enemy chases, a frame of level 3 with twenty enemies chasing and a hole open, and the load
// of "MainScene" up to the first frame the level plays. Every benchmark reports the heap
// allocations it makes per iteration ("allocs"): C++ allocations and those the physics and
// navigation libraries make through their own allocators. Steady frames should make none.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/services.h"
#include "engine/animation/animator.h"
#include "engine/content/content_store.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/input/touch_tracker.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_world.h"
#include "engine/render/null_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/storage/preferences.h"
#include "framework/ecs/entity.h"
#include "framework/events/game_event.h"
#include "framework/systems/game_module.h"
#include "framework/systems/master_system.h"
#include "framework/systems/singleton.h"
#include "game/components/character_component.h"
#include "game/components/enemy_component.h"
#include "game/definitions/define.h"
#include "game/definitions/game_settings.h"
#include "game/main/game_main.h"
#include "game/systems/character_controll_system.h"
#include "game/systems/hole_system.h"
#include "game/systems/level_rule_system.h"
#include "tests/support/allocation_counter.h"

namespace {

using RuvoUtility::Entity;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegrees = kPi / 180;
// Frames the start-up may take before a benchmark gives up on it.
constexpr int kReadyLimit = 600;
// Frames after the start-up until the screen fade has opened and lets touches through.
constexpr int kFadeFrames = 40;
// Frames of chase before the measured ones: the trail reaches its full length and the chasers
// settle behind the character.
constexpr int kSettleFrames = 600;
// Frames measured: one minute of play. A fixed count keeps the frames measured the same on
// every machine, so that the premise checked after them (nobody caught, nobody fell) holds
// everywhere once it holds here.
constexpr int kMeasuredFrames = 3600;

std::filesystem::path ContentRoot() {
  const char* root = std::getenv("LOOPTRAP_CONTENT");
  // Default: the content folder of the source tree this file belongs to.
  return root != nullptr ? std::filesystem::path(root)
                         : std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
}

// A finger held on the screen that steps a fixed distance every frame while its heading turns
// at a fixed rate: it traces a circle on the screen, and the character, which runs toward the
// finger's latest movement, runs a circle on the ground. Plays the primary mouse button and,
// in touch mode, one touch with finger id 0, as the headless script source does.
class CircleDrag : public engine::InputSource {
 public:
  // The finger goes down at `start` on the next frame, first moving along `heading` (radians,
  // screen x right and y up), and turns by `turnPerFrame` radians every frame after that.
  void Press(engine::Vec3 start, float heading, float turnPerFrame) {
    position_ = start;
    heading_ = heading;
    turn_ = turnPerFrame;
    pressPending_ = true;
  }

  void Sample(engine::InputState& state, int64_t /*frame*/) override {
    const bool touchMode = !engine::Input::mouseMode();
    touches_.BeginFrame();
    if (pressPending_) {
      pressPending_ = false;
      held_ = true;
      state.mouseHeld[0] = true;
      state.mouseDown[0] = true;
      if (touchMode) {
        touches_.Down(0, position_);
      }
    } else if (held_) {
      position_ += engine::Vec3{std::cos(heading_), std::sin(heading_), 0} * kStepPixels;
      heading_ += turn_;
      if (touchMode) {
        touches_.Move(0, position_);
      }
    }
    state.mousePosition = position_;
    if (touchMode) {
      touches_.CopyTo(state);
    } else {
      state.touchCount = 0;
    }
  }

 private:
  static constexpr float kStepPixels = 4;

  engine::TouchTracker touches_;
  engine::Vec3 position_;
  float heading_ = 0;
  float turn_ = 0;
  bool held_ = false;
  bool pressPending_ = false;
};

// The game in this process as the headless host builds it, with the stored level given and the
// preferences in a temporary folder of its own.
class HeadlessGame {
 public:
  // `feedback`: with the sound, vibration and effects the game ships with (--no-feedback
  // leaves them out).
  explicit HeadlessGame(int storedLevel, bool feedback = true) {
    dataDir_ = std::filesystem::temp_directory_path() /
               ("looptrap-bench-" + std::to_string(::getpid()) + "-" +
                std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dataDir_);
    engine::Screen::Reset();
    engine::Input::Reset();
    app::RegisterAllTypes();
    engine::Random::InitState(1);
    errorSink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
      if (level == engine::LogLevel::Error && firstError_.empty()) {
        firstError_ = text;
      }
    });

    runtime_ = std::make_unique<engine::Runtime>();
    auto& prefs = runtime_->AddService(std::make_unique<engine::Preferences>(dataDir_));
    if (storedLevel != 1) {
      prefs.SetString("SaveKey", "{\"level\":" + std::to_string(storedLevel) + "}");
    }
    content_ = std::make_unique<engine::ContentStore>(ContentRoot());
    runtime_->SetContentSource(content_.get());
    app::Options options;
    options.headless = true;
    options.contentDir = content_->contentRoot().string();
    options.dataDir = dataDir_.string();
    options.feedback = feedback;
    auto drag = std::make_unique<CircleDrag>();
    drag_ = drag.get();
    // As the headless host: no draw commands collected.
    app::InstallServices(*runtime_, *content_, options,
                         std::make_unique<engine::NullBackend>(engine::NullBackend::Scene::Skipped),
                         std::move(drag));
  }

  ~HeadlessGame() {
    // The scenes point into the content: they go first.
    runtime_.reset();
    content_.reset();
    engine::Log::RemoveSink(errorSink_);
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
  }

  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  engine::Runtime& runtime() { return *runtime_; }
  CircleDrag& drag() { return *drag_; }
  // The first error line logged since the game was built; empty when there was none.
  const std::string& firstError() const { return firstError_; }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      runtime_->RunFrame(kFrame);
    }
  }

  // Loads "MainScene" and runs frames until its start-up has finished; the frames it took, or
  // -1 when it did not finish within kReadyLimit frames.
  int LoadUntilReady() {
    runtime_->LoadScene("MainScene");
    for (int frames = 1; frames <= kReadyLimit; ++frames) {
      runtime_->RunFrame(kFrame);
      if (gameMain().isReadyForTests()) {
        return frames;
      }
    }
    return -1;
  }

  GameMain& gameMain() {
    for (auto& object : runtime_->activeScene().objects()) {
      if (auto* main = object->GetComponent<GameMain>()) {
        return *main;
      }
    }
    throw std::logic_error("the active scene has no GameMain");
  }

  template <class System>
  System& system() {
    for (RuvoUtility::IGameSystem* s : gameMain().masterSystemForTests()->systems) {
      if (auto* found = dynamic_cast<System*>(s)) {
        return *found;
      }
    }
    throw std::logic_error("the level runs no such system");
  }

  Entity& player() { return *gameMain().playerCharaEc->ToEntity(); }

 private:
  std::filesystem::path dataDir_;
  std::unique_ptr<engine::ContentStore> content_;
  std::unique_ptr<engine::Runtime> runtime_;
  CircleDrag* drag_ = nullptr;
  int errorSink_ = 0;
  std::string firstError_;
};

// Bad content or a failed save reaches a benchmark as an exception: it is reported as the
// benchmark's error, naming the file and field, instead of ending the program.
template <void (*Body)(benchmark::State&)>
void Guarded(benchmark::State& state) {
  try {
    Body(state);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

// Takes enemies from the level's pool, as the level rules take the ones of its spawn points,
// until there are `count`, and announces the new ones.
void AddPooledEnemies(HeadlessGame& game, int count, std::vector<Entity*>& enemies) {
  RuvoUtility::Singleton& holder = *RuvoUtility::Singleton::instance;
  const GameSettings& settings = *game.gameMain().gameSettings;
  while (static_cast<int>(enemies.size()) < count) {
    Entity* enemy = holder.gameModule->GetPoolEntity(Define::Group::EnemyGroup());
    enemy->GetComponent<CharacterComponent>()->meshRenderer->SetMaterial(settings.enemyMat);
    holder.gameEvent->onAddEntity.Invoke(enemy);
    enemies.push_back(enemy);
  }
}

// Stands the enemies in a block of `columns` columns 0.9 units apart (a little more than an
// agent's width) from `firstRow` on, in the middle of the level, clear of level 3's obstacles.
void StandInBlock(const std::vector<Entity*>& enemies, int columns = 5, float firstRow = 0.2f) {
  for (size_t i = 0; i < enemies.size(); ++i) {
    const float column =
        static_cast<float>(i % static_cast<size_t>(columns)) - static_cast<float>(columns - 1) / 2;
    const float row = static_cast<float>(i / static_cast<size_t>(columns));
    enemies[i]->transform->SetPosition({0.9f * column, 0, firstRow + 0.9f * row});
  }
}

// Puts the character on a circle of `radius` units about the level's middle at `angle` (radians
// from +x toward +z), facing along it anticlockwise as seen from above, and presses the finger
// so that the character runs round that circle from the next frame on.
void RunRound(HeadlessGame& game, float radius, float angle) {
  engine::Transform& body = *game.player().transform;
  body.SetPosition({radius * std::cos(angle), 0, radius * std::sin(angle)});
  body.SetForward({-std::sin(angle), 0, std::cos(angle)});
  // A turn of the finger per frame turns the character as much; at playerMoveSpeed units a
  // second, one lap takes 2 pi radius / speed seconds.
  const float lapFrames = 2 * kPi * radius / game.gameMain().gameSettings->playerMoveSpeed * 60;
  game.drag().Press({375, 500, 0}, angle + 90 * kDegrees, 2 * kPi / lapFrames);
}

// Sends an enemy after the character at once, as a failed level does, instead of waiting for
// one of its sight rays to meet it.
void StartChase(Entity& enemy) {
  enemy.GetComponent<EnemyComponent>()->isFound = true;
  enemy.GetComponent<CharacterComponent>()->animator->CrossFade(Define::Animation::Run, 0.2f);
}

// Opens a hole of a closed loop of `points` outline points round `centre`, as a trail loop of
// that size would, and keeps it open for good.
void OpenHole(HeadlessGame& game, engine::Vec3 centre, float radius, int points) {
  game.system<HoleSystem>().holeOpenTime = 1e9f;
  std::vector<engine::Vec3> outline;
  for (int i = 0; i < points; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(points);
    outline.push_back(centre + engine::Vec3{radius * std::cos(a), 0, radius * std::sin(a)});
  }
  RuvoUtility::Singleton::instance->gameEvent->onGenerateHole.Invoke(outline);
}

// Why the frames run were not the ones meant, or empty: the level must still be running with
// the character on the move, every enemy chasing and none fallen, and (`holeOpen`) the hole
// still open.
std::string CheckStillChasing(HeadlessGame& game, const std::vector<Entity*>& enemies,
                              bool holeOpen) {
  if (!game.firstError().empty()) {
    return "the game logged an error: " + game.firstError();
  }
  if (!game.system<CharacterControllSystem>().isReady) {
    return "the character stopped: an enemy reached it or the level ended";
  }
  for (Entity* enemy : enemies) {
    const auto* e = enemy->GetComponent<EnemyComponent>();
    if (!e->isFound || e->isDrop) {
      return "an enemy stopped chasing or fell";
    }
  }
  if (holeOpen && game.runtime().activeScene().Find("HoleCentre") == nullptr) {
    return "the hole closed";
  }
  return {};
}

// A hash of the world after each frame, for checking that a change to the engine leaves a run
// exactly as it was: with LOOPTRAP_BENCH_STATE_DIGEST set to a file, every chase benchmark
// appends one line per frame (settling and measured) to it, so that the files written by two
// builds can be compared. The hash covers every object's name, flags, local position and
// rotation, every animator's state, time and fade, every agent's velocity, and with
// LOOPTRAP_BENCH_STATE_DIGEST_POSE=1 every animator's full pose (which reads it every frame).
class StateDigest {
 public:
  StateDigest() {
    if (const char* path = std::getenv("LOOPTRAP_BENCH_STATE_DIGEST"); path != nullptr) {
      out_.open(path, std::ios::app);
      if (!out_) {
        throw std::runtime_error(std::string("LOOPTRAP_BENCH_STATE_DIGEST: cannot write ") + path);
      }
      const char* pose = std::getenv("LOOPTRAP_BENCH_STATE_DIGEST_POSE");
      withPose_ = pose != nullptr && std::strcmp(pose, "1") == 0;
    }
  }

  bool enabled() const { return out_.is_open(); }

  void Write(HeadlessGame& game, const char* what) {
    if (!enabled()) {
      return;
    }
    hash_ = kOffset;
    Add(game.runtime().activeScene());
    Add(game.runtime().persistentScene());
    out_ << what << ' ' << frame_++ << ' ' << std::hex << hash_ << std::dec << '\n';
  }

 private:
  static constexpr uint64_t kOffset = 1469598103934665603ull;

  void Bytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
    }
  }
  void Floats(std::initializer_list<float> values) {
    for (float v : values) {
      Bytes(&v, sizeof v);
    }
  }
  void Vec(engine::Vec3 v) { Floats({v.x, v.y, v.z}); }
  void Rotation(engine::Quat q) { Floats({q.w, q.x, q.y, q.z}); }

  void Add(const engine::Scene& scene) {
    for (const auto& object : scene.objects()) {
      Bytes(object->name.data(), object->name.size());
      const bool flags[] = {object->destroyed(), object->activeSelf()};
      Bytes(flags, sizeof flags);
      Vec(object->transform().localPosition());
      Rotation(object->transform().localRotation());
      if (const auto* animator = object->GetComponent<engine::Animator>()) {
        const std::string_view state = animator->currentState();
        Bytes(state.data(), state.size());
        const bool fading = animator->isInTransition();
        Bytes(&fading, sizeof fading);
        Floats({animator->stateTime()});
        if (withPose_) {
          const engine::Pose& pose = animator->pose();
          for (size_t i = 0; i < pose.localPositions.size(); ++i) {
            Vec(pose.localPositions[i]);
            Rotation(pose.localRotations[i]);
            Vec(pose.modelPositions[i]);
            Rotation(pose.modelRotations[i]);
          }
        }
      }
      if (const auto* agent = object->GetComponent<engine::NavMeshAgent>()) {
        Vec(agent->velocity());
      }
    }
  }

  std::ofstream out_;
  bool withPose_ = false;
  uint64_t hash_ = kOffset;
  long frame_ = 0;
};

// Where a frame's time goes, by the engine's frame phases: the clock is called at the end of
// each phase (it is added after every module's handler), so the time from one mark to the next
// is the work done between them. Reported as the mean milliseconds a frame of each part.
class PhaseClock : public engine::FrameHandler {
 public:
  using Clock = std::chrono::steady_clock;

  explicit PhaseClock(engine::Runtime& runtime) : runtime_(runtime) {
    for (engine::FramePhase phase : kMarked) {
      runtime_.AddFrameHandler(phase, this);
    }
  }
  ~PhaseClock() override { runtime_.RemoveFrameHandler(this); }
  PhaseClock(const PhaseClock&) = delete;
  PhaseClock& operator=(const PhaseClock&) = delete;

  void RunPhase(engine::FramePhase phase, float /*deltaTime*/) override {
    marks_[static_cast<size_t>(phase)] = Clock::now();
  }

  // Adds the frame that ran from `start` to `end` to the sums.
  void Count(Clock::time_point start, Clock::time_point end) {
    using engine::FramePhase;
    // The fixed-update behaviours and the physics steps run between the input and the UI
    // events; the update behaviours, routines and tweens before the animation.
    const double parts[] = {Span(FramePhase::Input, FramePhase::UiEvents),
                            Span(FramePhase::UiEvents, FramePhase::Tweens),
                            Span(FramePhase::Tweens, FramePhase::Animation),
                            Span(FramePhase::Animation, FramePhase::Navigation),
                            Span(FramePhase::Navigation, FramePhase::Render)};
    double rest = Milliseconds(start, end);
    for (size_t part = 0; part < std::size(parts); ++part) {
      sums_[part] += parts[part];
      rest -= parts[part];
    }
    sums_[std::size(parts)] += rest;
    ++frames_;
  }

  void Report(benchmark::State& state) const {
    for (size_t part = 0; part < kParts && frames_ > 0; ++part) {
      state.counters[kNames[part]] = sums_[part] / static_cast<double>(frames_);
    }
  }

 private:
  static constexpr engine::FramePhase kMarked[] = {
      engine::FramePhase::Input,     engine::FramePhase::UiEvents,   engine::FramePhase::Tweens,
      engine::FramePhase::Animation, engine::FramePhase::Navigation, engine::FramePhase::Render};
  static constexpr size_t kParts = 6;
  static constexpr const char* kNames[kParts] = {"physics_ms",    "behaviours_ms", "animation_ms",
                                                 "navigation_ms", "render_ms",     "other_ms"};

  static double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
  }
  double Span(engine::FramePhase from, engine::FramePhase to) const {
    return Milliseconds(marks_[static_cast<size_t>(from)], marks_[static_cast<size_t>(to)]);
  }

  engine::Runtime& runtime_;
  Clock::time_point marks_[static_cast<size_t>(engine::FramePhase::Render) + 1] = {};
  double sums_[kParts] = {};
  long frames_ = 0;
};

// Runs the settling frames, then the measured ones, checking the premise on both sides.
// `premise` says why the scene is no longer the one meant, or gives "".
void MeasureFrames(benchmark::State& state, HeadlessGame& game,
                   const std::function<std::string()>& premise, int settleFrames) {
  StateDigest digest;
  for (int i = 0; i < settleFrames; ++i) {
    game.Step();
    digest.Write(game, "settle");
  }
  if (std::string why = premise(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  std::vector<double> frames;
  frames.reserve(static_cast<size_t>(state.max_iterations));
  PhaseClock phases(game.runtime());
  const long before = AllocationCount();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    game.Step();
    const auto end = std::chrono::steady_clock::now();
    frames.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    phases.Count(start, end);
    digest.Write(game, "measured");
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                benchmark::Counter::kAvgIterations);
  phases.Report(state);
  // The slowest frames matter as much as the mean: a frame over budget is a dropped frame.
  std::sort(frames.begin(), frames.end());
  if (!frames.empty()) {
    state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
  }
  if (std::string why = premise(); !why.empty()) {
    state.SkipWithError(why.c_str());
  }
}

void MeasureChase(benchmark::State& state, HeadlessGame& game, const std::vector<Entity*>& enemies,
                  bool holeOpen, int settleFrames = kSettleFrames) {
  MeasureFrames(
      state, game, [&] { return CheckStillChasing(game, enemies, holeOpen); }, settleFrames);
}

// Level 1: the character runs round a circle of 7.2 units while its one enemy chases it on the
// inside, never closing the gap; the trail is at its full length and never crosses itself.
void FrameLevel1Chase(benchmark::State& state) {
  HeadlessGame game(1);
  if (game.LoadUntilReady() < 0) {
    state.SkipWithError("MainScene did not finish its start-up");
    return;
  }
  std::vector<Entity*> enemies = game.system<LevelRuleSystem>().spawnedEnemies();
  game.Step(kFadeFrames);
  RunRound(game, 7.2f, 210 * kDegrees);
  game.Step();  // the first touch starts the level
  for (Entity* enemy : enemies) {
    StartChase(*enemy);
  }
  MeasureChase(state, game, enemies, false);
}
BENCHMARK(Guarded<FrameLevel1Chase>)
    ->Name("BM_FrameLevel1Chase")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kMeasuredFrames);

// Level 3 with twenty enemies (its five and fifteen more from the pool) chasing the character
// round the same circle past the obstacles as a jostling crowd, and a hole open in a corner no
// one reaches, tested against every enemy and obstacle each frame. The start (block, angle,
// radius) is one where the crowd never catches the character within the frames run.
void FrameLevel3TwentyChasing(benchmark::State& state, bool feedback) {
  HeadlessGame game(3, feedback);
  if (game.LoadUntilReady() < 0) {
    state.SkipWithError("MainScene did not finish its start-up");
    return;
  }
  std::vector<Entity*> enemies = game.system<LevelRuleSystem>().spawnedEnemies();
  AddPooledEnemies(game, 20, enemies);
  StandInBlock(enemies);
  game.Step(kFadeFrames);
  RunRound(game, 7.2f, 210 * kDegrees);
  game.Step();
  for (Entity* enemy : enemies) {
    StartChase(*enemy);
  }
  OpenHole(game, {6, 0.1f, -11}, 1.2f, 60);
  MeasureChase(state, game, enemies, true);
}
void FrameLevel3TwentyChasingWithFeedback(benchmark::State& state) {
  FrameLevel3TwentyChasing(state, true);
}
BENCHMARK(Guarded<FrameLevel3TwentyChasingWithFeedback>)
    ->Name("BM_FrameLevel3TwentyChasing")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kMeasuredFrames);
// The same frames without sound, vibration and effects: the difference from the one above is
// what the feedback costs a frame.
void FrameLevel3TwentyChasingNoFeedback(benchmark::State& state) {
  FrameLevel3TwentyChasing(state, false);
}
BENCHMARK(Guarded<FrameLevel3TwentyChasingNoFeedback>)
    ->Name("BM_FrameLevel3TwentyChasingNoFeedback")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kMeasuredFrames);

// Level 1 (open ground, no obstacles) with a hundred enemies, a block of ten by ten at its north
// end, all chasing the character, who runs to the south wall and stays there: the crowd
// crosses the whole level as one jostling mass. It reaches the character after about four
// seconds, so only the frames before that are measured.
constexpr int kHundredSettleFrames = 20;
constexpr int kHundredMeasuredFrames = 180;
// Level 1 with a hundred enemies in a block of ten by ten at its north end and the character
// running from the south end to the south wall; false (the benchmark skipped) when the level
// does not start.
bool HundredAtTheNorthEnd(benchmark::State& state, HeadlessGame& game,
                          std::vector<Entity*>& enemies) {
  if (game.LoadUntilReady() < 0) {
    state.SkipWithError("MainScene did not finish its start-up");
    return false;
  }
  enemies = game.system<LevelRuleSystem>().spawnedEnemies();
  AddPooledEnemies(game, 100, enemies);
  StandInBlock(enemies, 10, 4.0f);
  game.Step(kFadeFrames);
  engine::Transform& body = *game.player().transform;
  body.SetPosition({0, 0, -9});
  body.SetForward({0, 0, -1});
  game.drag().Press({375, 500, 0}, -90 * kDegrees, 0);
  game.Step();
  return true;
}

void FrameLevel1HundredChasing(benchmark::State& state) {
  HeadlessGame game(1);
  std::vector<Entity*> enemies;
  if (!HundredAtTheNorthEnd(state, game, enemies)) {
    return;
  }
  for (Entity* enemy : enemies) {
    StartChase(*enemy);
  }
  MeasureChase(state, game, enemies, false, kHundredSettleFrames);
}
BENCHMARK(Guarded<FrameLevel1HundredChasing>)
    ->Name("BM_FrameLevel1HundredChasing")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kHundredMeasuredFrames)
    ->Repetitions(5);

// The same hundred enemies at the north end of level 1, none of them having seen the character,
// who runs away to the south wall: every enemy looks around every frame and none sees the
// character (no sweep ends early on it).
void FrameLevel1HundredLooking(benchmark::State& state) {
  HeadlessGame game(1);
  std::vector<Entity*> enemies;
  if (!HundredAtTheNorthEnd(state, game, enemies)) {
    return;
  }
  const auto stillLooking = [&]() -> std::string {
    for (Entity* enemy : enemies) {
      const auto* e = enemy->GetComponent<EnemyComponent>();
      if (e->isFound || e->isDrop) {
        return "an enemy stopped looking around: it saw the character or fell";
      }
    }
    return {};
  };
  MeasureFrames(state, game, stillLooking, kHundredSettleFrames);
}
BENCHMARK(Guarded<FrameLevel1HundredLooking>)
    ->Name("BM_FrameLevel1HundredLooking")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kHundredMeasuredFrames)
    ->Repetitions(5);

// Reports what a load took besides its time: the frames until the level plays and the
// allocations, per load.
void ReportLoad(benchmark::State& state, long allocations, long frames, long loads) {
  state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(loads);
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(loads);
}

// Why a finished load is not the one meant, or empty.
std::string CheckLoaded(HeadlessGame& game, int frames) {
  if (frames < 0) {
    return "MainScene did not finish its start-up";
  }
  if (!game.firstError().empty()) {
    return "the game logged an error: " + game.firstError();
  }
  auto* navigation = game.runtime().GetService<engine::NavigationWorld>();
  if (navigation == nullptr || !navigation->hasNavMesh()) {
    return "the level has no navigation mesh";
  }
  return {};
}

// The load of "MainScene" at every attempt at a level, with the stored level as the argument:
// the old scene torn down, the scene built from the loaded templates, then the frames of its
// start-up (level placed, systems built, navigation mesh built) until the level plays.
void LoadMainSceneAgain(benchmark::State& state) {
  HeadlessGame game(static_cast<int>(state.range(0)));
  // The first load reads the content files; the later ones reuse what it read.
  if (std::string why = CheckLoaded(game, game.LoadUntilReady()); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  long frames = 0;
  long loads = 0;
  const long before = AllocationCount();
  for (auto _ : state) {
    const int took = game.LoadUntilReady();
    if (took < 0) {
      state.SkipWithError("MainScene did not finish its start-up");
      break;
    }
    frames += took;
    ++loads;
  }
  ReportLoad(state, AllocationCount() - before, frames, loads);
  if (std::string why = CheckLoaded(game, 0); !why.empty()) {
    state.SkipWithError(why.c_str());
  }
}
BENCHMARK(Guarded<LoadMainSceneAgain>)
    ->Name("BM_LoadMainSceneAgain")
    ->Arg(1)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond);

// The first load of "MainScene" in a process, which also reads and parses every content file
// the scene needs. Building and tearing down the game around it is not measured.
void LoadMainSceneFirst(benchmark::State& state) {
  long frames = 0;
  long loads = 0;
  long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<HeadlessGame>(static_cast<int>(state.range(0)));
    const long before = AllocationCount();
    state.ResumeTiming();
    const int took = game->LoadUntilReady();
    state.PauseTiming();
    allocations += AllocationCount() - before;
    std::string why = CheckLoaded(*game, took);
    game.reset();
    state.ResumeTiming();
    if (!why.empty()) {
      state.SkipWithError(why.c_str());
      break;
    }
    frames += took;
    ++loads;
  }
  ReportLoad(state, allocations, frames, loads);
}
BENCHMARK(Guarded<LoadMainSceneFirst>)
    ->Name("BM_LoadMainSceneFirst")
    ->Arg(1)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
