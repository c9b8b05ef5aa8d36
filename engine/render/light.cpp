/*
 * Keeps one shared list of enabled lights in the order they were enabled, from which main() takes
 * the front.
 */
#include "engine/render/light.h"
#include "engine/scene/reflection.h"

#include <algorithm>
#include <vector>

namespace engine {

LT_REFLECT(Light, "Light",
           t.Field("color", &Light::color)
               .Field("intensity", &Light::intensity)
               .Field("skyColor", &Light::skyColor)
               .Field("groundColor", &Light::groundColor);)

namespace {
std::vector<Light*>& EnabledLights() {
  static std::vector<Light*> lights;
  return lights;
}
void Forget(Light* light) {
  auto& lights = EnabledLights();
  lights.erase(std::remove(lights.begin(), lights.end(), light), lights.end());
}
}  // namespace

void Light::OnEnable() {
  // Removing first keeps a single entry per light; enabling again moves it to the back.
  Forget(this);
  EnabledLights().push_back(this);
}

void Light::OnDisable() {
  Forget(this);
}

void Light::OnDestroy() {
  // Keeps a destroyed light's pointer out of the list.
  Forget(this);
}

Light* Light::main() {
  auto& lights = EnabledLights();
  return lights.empty() ? nullptr : lights.front();
}

}  // namespace engine
