#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/subscription.h"
#include "engine/scene/scene.h"

namespace engine {

class Asset;

// The steps of one frame, in order (see Runtime::RunFrame).
enum class FramePhase {
  Input,        // sample the input for the frame
  PhysicsStep,  // once per fixed step, after the fixed-update behaviours; delivers contacts
  UiEvents,     // at the start of the update phase: UI clicks
  Tweens,       // after routines
  Animation,    // pose sampling and the inverse-kinematics callbacks
  Navigation,   // agents move
  Render,       // the frame is drawn
};

// An engine module that takes part in the frame.
class FrameHandler {
 public:
  virtual ~FrameHandler() = default;
  virtual void RunPhase(FramePhase phase, float deltaTime) = 0;
};

// Told when the game pauses or goes on (a pause screen shows itself).
class PauseListener {
 public:
  virtual ~PauseListener() = default;
  virtual void OnPauseChanged(bool paused) = 0;
};

// A process part owned by the runtime (physics world, navigation, renderer...).
class RuntimeService {
 public:
  virtual ~RuntimeService() = default;
};

// Where scenes, templates and assets come from (the content loader implements it).
class ContentSource {
 public:
  virtual ~ContentSource() = default;
  // A scene by name, not yet live. Throws ContentError on bad content.
  virtual std::unique_ptr<Scene> LoadScene(std::string_view name) = 0;
  // A template object by resource path; nullptr when there is none.
  virtual GameObject* LoadResource(std::string_view path) = 0;
  virtual Asset* LoadAsset(std::string_view path) = 0;
};

// Runs the game: the active scene, the objects that survive scene loads, the routines and the
// engine modules. One frame per RunFrame call; nothing blocks inside a frame, so any host (a
// window loop, the headless loop, a browser's frame callback) can drive it.
class Runtime : public SubscriptionSource {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime of this process; exactly one exists while the game runs.
  static Runtime& Current();
  static bool HasCurrent();

  void SetContentSource(ContentSource* source) { content_ = source; }
  ContentSource* content() const { return content_; }

  Scene& activeScene() { return *activeScene_; }
  Scene& persistentScene() { return *persistentScene_; }

  // Replaces the active scene by the named one at the end of the current frame (at once when
  // called outside a frame). Objects marked to survive scene loads are kept.
  void LoadScene(std::string name);
  void DontDestroyOnLoad(GameObject* root);
  GameObject* LoadResource(std::string_view path);

  // One frame of `deltaTime` seconds: input, fixed steps (fixed-update behaviours, physics,
  // contacts), UI events, Start/Update, routines, tweens, animation, navigation, destroys,
  // draw, then a pending scene load.
  void RunFrame(float deltaTime);
  bool inFrame() const { return inFrame_; }

  RoutineRunner& routines() { return routines_; }

  // Pauses the game or lets it go on, from the start of the next frame, so that the frame that
  // asked (a click on a pause or resume button) runs to its end as it began. A paused frame
  // samples the input, delivers UI clicks, destroys what was destroyed, draws and loads a
  // pending scene; game time, fixed steps, behaviour updates, routines, tweens, animation and
  // navigation stand still. The pause listeners hear of the change at the start of that frame.
  void SetPaused(bool paused) { pauseRequested_ = paused; }
  bool paused() const { return paused_; }
  bool pauseRequested() const { return pauseRequested_; }
  // Tells `listener` of every change of the pause until the handle is reset or destroyed. A
  // listener may end its own or another's subscription while it is told: the others are still
  // told, each once.
  Subscription SubscribePause(PauseListener* listener);

  void AddFrameHandler(FramePhase phase, FrameHandler* handler);
  void RemoveFrameHandler(FrameHandler* handler);

  template <class T>
  T* GetService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  T& AddService(std::unique_ptr<T> service) {
    T& ref = *service;
    services_[std::type_index(typeid(T))] = std::move(service);
    return ref;
  }

  // Called after every scene load with the scene's name (the event stream listens).
  std::function<void(const std::string&)> onSceneLoaded;

 private:
  void RunPhase(FramePhase phase, float deltaTime);
  void SwitchScene(const std::string& name);
  void ApplyPauseRequest();
  void RunPausedFrame();
  void Unsubscribe(const ListenerKey& key) override;

  ContentSource* content_ = nullptr;
  std::unique_ptr<Scene> activeScene_;
  std::unique_ptr<Scene> persistentScene_;
  RoutineRunner routines_;
  std::vector<std::pair<FramePhase, FrameHandler*>> handlers_;
  std::unordered_map<std::type_index, std::unique_ptr<RuntimeService>> services_;
  std::string pendingScene_;
  bool hasPendingScene_ = false;
  bool inFrame_ = false;
  float fixedAccumulator_ = 0;
  bool paused_ = false;
  bool pauseRequested_ = false;
  // A listener that leaves while the listeners are told is set to null and erased afterwards,
  // so that indexes hold and nobody is skipped.
  std::vector<PauseListener*> pauseListeners_;
  bool tellingPause_ = false;
};

}  // namespace engine
