#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflected.h"
#include "engine/scene/runtime.h"
#include "engine/scene/transform.h"

// Reflected types and helpers shared by the scene tests.
namespace engine::test {

// What the probes saw, in order: "A.Awake", "A.OnEnable", "B.Update"...
std::vector<std::string>& EventLog();

// Logs every lifecycle call under its label.
class Probe : public Component {
 public:
  LT_REFLECT_DECLARE()
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update(float deltaTime) override;
  void FixedUpdate(float fixedDeltaTime) override;
  void OnDestroy() override;

  std::string label;
  bool logFixedUpdate = false;  // off: most tests look at the per-frame calls only
  // Runs inside Awake / Start when set (not reflected: tests set it on the live object).
  std::function<void(Probe&)> onAwake;
  std::function<void(Probe&)> onStart;
  std::function<void(Probe&)> onUpdate;
};

struct Note : public Record {
  LT_REFLECT_DECLARE()
  std::string text;
  GameObject* anchor = nullptr;
};

struct Palette : public Asset {
  LT_REFLECT_DECLARE()
  int32_t colours = 0;
};

// Holds one field of each reference kind, for Instantiate.
class Linker : public Component {
 public:
  LT_REFLECT_DECLARE()
  float value = 0;
  std::string label;
  GameObject* target = nullptr;
  Transform* anchor = nullptr;
  Probe* probe = nullptr;
  std::vector<Probe*> probes;
  Palette* palette = nullptr;
  RecordList notes;
  int32_t runtimeOnly = 0;  // not reflected: a copy starts from the default
};

// Counts the frames on which its routine ran (logging "Routine"); the routine belongs to it.
class Ticker : public Component {
 public:
  LT_REFLECT_DECLARE()
  void Start() override;

  int ticks = 0;
  RoutineId routine = 0;

 private:
  Routine Count();
};

void RegisterSceneTestTypes();

// Scenes made in code by name, for Runtime::LoadScene.
class SceneBuilders : public ContentSource {
 public:
  std::map<std::string, std::function<void(Scene&)>, std::less<>> scenes;

  std::unique_ptr<Scene> LoadScene(std::string_view name) override;
  GameObject* LoadResource(std::string_view) override { return nullptr; }
  Asset* LoadAsset(std::string_view) override { return nullptr; }
};

// A new object named `name` under `parent` with a Probe labelled `name`.
Probe* AddProbed(Scene& scene, const std::string& name, Transform* parent = nullptr);

}  // namespace engine::test
