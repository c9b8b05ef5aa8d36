/*
 * Supplies the components, data types and scene source that the scene tests run against. Probes
 * append label and call name to one shared log, so a test reads the order of calls across objects
 * as a list of strings. Ticker writes to the same log from a coroutine. Scenes come from builder
 * functions looked up by name.
 */
#include "tests/engine/scene/scene_test_types.h"
#include "engine/scene/reflection.h"

using engine::test::Linker;
using engine::test::Note;
using engine::test::Palette;
using engine::test::Probe;
using engine::test::Ticker;

// Members not listed, such as Probe's hooks and Linker's runtimeOnly, stay outside reflection.
LT_REFLECT(Probe, "Probe", t.Field("label", &Probe::label);)
LT_REFLECT(Note, "Note", t.Field("text", &Note::text).Field("anchor", &Note::anchor);)
LT_REFLECT(Palette, "Palette", t.Field("colours", &Palette::colours);)
LT_REFLECT(Linker, "Linker",
           t.Field("value", &Linker::value)
               .Field("label", &Linker::label)
               .Field("target", &Linker::target)
               .Field("anchor", &Linker::anchor)
               .Field("probe", &Linker::probe)
               .Field("probes", &Linker::probes)
               .Field("palette", &Linker::palette)
               .Field("notes", &Linker::notes);)
LT_REFLECT(Ticker, "Ticker", (void)t;)

namespace engine::test {

// One log for the whole process, built on first use; it carries over between tests unless cleared.
std::vector<std::string>& EventLog() {
  static std::vector<std::string> log;
  return log;
}

void Probe::Awake() {
  // Logged before the hook, so entries the hook causes come after this one.
  EventLog().push_back(label + ".Awake");
  if (onAwake) {
    onAwake(*this);
  }
}
void Probe::OnEnable() {
  EventLog().push_back(label + ".OnEnable");
}
void Probe::OnDisable() {
  EventLog().push_back(label + ".OnDisable");
}
void Probe::Start() {
  EventLog().push_back(label + ".Start");
  if (onStart) {
    onStart(*this);
  }
}
void Probe::Update(float) {
  EventLog().push_back(label + ".Update");
  if (onUpdate) {
    onUpdate(*this);
  }
}
void Probe::FixedUpdate(float) {
  if (logFixedUpdate) {
    EventLog().push_back(label + ".FixedUpdate");
  }
}
void Probe::OnDestroy() {
  EventLog().push_back(label + ".OnDestroy");
}

void Ticker::Start() {
  routine = StartRoutine(Count());
}

// The first tick comes before the first wait. The loop has no exit, so it ends only when stopped
// from outside.
Routine Ticker::Count() {
  for (;;) {
    ++ticks;
    EventLog().push_back("Routine");
    co_await WaitFrame{};
  }
}

void RegisterSceneTestTypes() {
  TypeOf<Ticker>();
  TypeOf<Probe>();
  TypeOf<Note>();
  TypeOf<Palette>();
  TypeOf<Linker>();
}

std::unique_ptr<Scene> SceneBuilders::LoadScene(std::string_view name) {
  auto scene = std::make_unique<Scene>(std::string(name));
  auto it = scenes.find(name);
  // An unknown name gives an empty scene, not null.
  if (it != scenes.end()) {
    it->second(*scene);
  }
  return scene;
}

Probe* AddProbed(Scene& scene, const std::string& name, Transform* parent) {
  GameObject* go = scene.CreateObject(name, parent);
  auto probe = std::make_unique<Probe>();
  // Set before the add, so an Awake run by it already logs under the name.
  probe->label = name;
  return static_cast<Probe*>(go->AddComponent(std::move(probe)));
}

}  // namespace engine::test
