/*
 * Calls TypeOf for each renderer component and asset type and drops the result, so the calls
 * matter only for making the type known. A type added to the renderer needs its own line here.
 */
#include "engine/render/register_render_types.h"

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/type_info.h"

namespace engine {

void RegisterRenderTypes() {
  TypeOf<MaterialFloat>();
  TypeOf<Material>();
  TypeOf<Renderer>();
  TypeOf<MeshFilter>();
  TypeOf<MeshRenderer>();
  TypeOf<SkinnedMeshRenderer>();
  TypeOf<LineRenderer>();
  TypeOf<ParticleSystem>();
  TypeOf<Camera>();
  TypeOf<Light>();
}

}  // namespace engine
