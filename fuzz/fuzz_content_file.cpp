// One content file on arbitrary bytes, read by the content store as a scene, a prefab that a
// scene instances, or an asset (the first byte chooses), beside a prefab and an asset that are
// fine. Types of every field kind are registered. A bad file is a ContentError; nothing may
// crash, hang or throw anything else, and a failed load keeps nothing of what it read.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/content/content_error.h"
#include "engine/content/content_store.h"
#include "fuzz/fuzz_support.h"
#include "tests/engine/content/test_types.h"

namespace {

constexpr const char* kEnemyPrefab = R"({"root": {"name": "Enemy", "components": [
  {"type": "Mover", "targetObject": {"ref": "Body"}, "settings": {"asset": "settings"}}],
  "children": [{"name": "Body", "components": [{"type": "Marker", "id": 1}]}]}})";
constexpr const char* kSettings = R"({"type": "TestSettings", "gravity": 9.5,
  "enemyMover": {"prefab": "enemy", "component": "Mover"}, "tags": [{"type": "Tag"}]})";

void Write(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::QuietLog quiet;
  static const fuzz::ScratchFolder root("content-file");
  static const bool registered = (engine::test::RegisterTestTypes(), true);
  (void)registered;
  if (size == 0) {
    return 0;
  }
  const int kind = data[0] % 3;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  root.Clear();
  Write(root.path() / "prefabs/enemy.json", kEnemyPrefab);
  Write(root.path() / "assets/settings.json", kSettings);
  switch (kind) {
    case 0:
      Write(root.path() / "scenes/F.json", text);
      break;
    case 1:
      Write(root.path() / "prefabs/f.json", text);
      Write(root.path() / "scenes/F.json",
            R"({"objects": [{"instance": "f"}, {"instance": "f", "name": "Again"}]})");
      break;
    default:
      Write(root.path() / "assets/f.json", text);
      Write(root.path() / "scenes/F.json",
            R"({"objects": [{"name": "A", "components": [{"type": "Mover", "settings": )"
            R"({"asset": "f"}}]}]})");
      break;
  }
  engine::ContentStore store(root.path());
  try {
    store.LoadScene("F");
  } catch (const engine::ContentError&) {
    fuzz::Require(store.templates().objects().empty(), "a failed load keeps no template");
  }
  return 0;
}
