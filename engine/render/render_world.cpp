/*
 * Turns the live scenes into per-pass lists of draw commands once a frame and hands them to the
 * back end. Install registers the object as a service and frame handler; RunPhase then calls
 * Render, which fills the view from the camera and light, has Collect sort the active and
 * persistent scenes' components into the lists of the shared frame_, and draws the overlays last.
 * The commands hold raw mesh pointers, so a collected mesh must stay alive and in place until
 * DrawScene returns. Two caches outlive the frame: the draw kind of each component type, and the
 * materials already checked.
 */
#include "engine/render/render_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/quat.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/content_origin.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr Color kEyeColor{0.08f, 0.08f, 0.1f, 1};
// Used when a scene has no Light: from above, a little from the front right.
const Vec3 kDefaultLightDirection = Vec3{-0.35f, -1.0f, 0.45f}.Normalized();

// Leaves `model` unset, so each caller must fill it before pushing the command. A null material
// keeps the DrawCommand defaults: Lit, no emission, no fill.
DrawCommand MakeCommand(const Mesh* mesh, const Material* material) {
  DrawCommand command;
  command.mesh = mesh;
  if (material != nullptr) {
    command.color = material->color;
    command.emission = material->emission;
    command.shader = material->shaderKind();
    if (command.shader == ShaderKind::Gauge) {
      float full = material->GetFloat("_RangeFull", 2.05f);
      // The fill is the share of the full range, clamped to 0..1: a _Range of 1.025 against the
      // default 2.05 gives 0.5. A full range of zero or less gives 0 rather than a division by it.
      command.fill = full > 0 ? Clamp01(material->GetFloat("_Range") / full) : 0;
    }
  }
  return command;
}

}  // namespace

RenderWorld::RenderWorld(std::unique_ptr<RenderBackend> backend) : backend_(std::move(backend)) {}

RenderWorld::~RenderWorld() {
  // The stored pointer is compared with the current runtime by address before it is used, so
  // nothing is called through it once that runtime is no longer the current one.
  if (runtime_ != nullptr && Runtime::HasCurrent() && &Runtime::Current() == runtime_) {
    runtime_->RemoveFrameHandler(this);
  }
}

RenderWorld& RenderWorld::Install(Runtime& runtime, std::unique_ptr<RenderBackend> backend) {
  RenderWorld& world = runtime.AddService(std::make_unique<RenderWorld>(std::move(backend)));
  // The constructor does not receive the runtime. Until this is set, RunPhase draws nothing and
  // the destructor has no handler to remove.
  world.runtime_ = &runtime;
  runtime.AddFrameHandler(FramePhase::Render, &world);
  return world;
}

void RenderWorld::RunPhase(FramePhase phase, float) {
  if (phase == FramePhase::Render && runtime_ != nullptr) {
    Render(*runtime_);
  }
}

void RenderWorld::AddOverlay(Overlay2D* overlay, int order) {
  if (overlay == nullptr) {
    return;
  }
  // Adding an overlay again moves it to its new order instead of drawing it twice.
  RemoveOverlay(overlay);
  // Finds the first entry with a greater order, so equals keep their sequence: adding order 0 to
  // orders 0, 0, 5 inserts at index 2, behind both zeros.
  auto at =
      std::upper_bound(overlays_.begin(), overlays_.end(), order,
                       [](int o, const std::pair<int, Overlay2D*>& e) { return o < e.first; });
  overlays_.insert(at, {order, overlay});
}

void RenderWorld::RemoveOverlay(Overlay2D* overlay) {
  overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(),
                                 [overlay](const auto& e) { return e.second == overlay; }),
                  overlays_.end());
}

void RenderWorld::CheckMaterial(const Material* material) {
  // The insert fails for an address already in the set, so a material is validated, and its
  // problem logged, once rather than every frame. Changes made to it afterwards are not checked
  // again.
  if (material == nullptr || !checkedMaterials_.insert(material).second) {
    return;
  }
  std::string problem = material->Validate();
  if (!problem.empty()) {
    // Content checks each material when it reads it; this one was made by code.
    Log::Error((material->assetPath.empty() ? std::string("material")
                                            : "assets/" + material->assetPath + ".json") +
               ": " + problem);
  }
}

void RenderWorld::CheckCamera(const Camera* camera) {
  if (camera == nullptr || !camera->DepthTextureModeChanged()) {
    return;
  }
  if (!camera->HasValidDepthTextureMode()) {
    Log::Error(ContentMessage(*camera, "depthTextureMode",
                              "expected a combination of the flags none 0, depth 1, depth and "
                              "normals 2, motion vectors 4, got " +
                                  std::to_string(camera->depthTextureMode)));
  }
}

// Needs the view matrix and camera position already filled in, since it adjusts both in place.
void RenderWorld::ShakeView(FrameView& view) const {
  const Vec3 d = viewShake + viewDolly;
  if (d.x == 0 && d.y == 0 && d.z == 0) {
    return;
  }
  // Moving the eye by d moves the world by -d in front of it: the view's translation loses
  // the rotated offset.
  for (int row = 0; row < 3; ++row) {
    // Elements 12 to 14 are the translation column, and the rotation columns are only read, so the
    // rows can be updated one by one. With an unrotated view and d = (1, 0, 0), element 12 drops
    // by 1 and the others stay.
    view.view[12 + row] -=
        view.view[row] * d.x + view.view[4 + row] * d.y + view.view[8 + row] * d.z;
  }
  view.cameraPosition = view.cameraPosition + d;
}

void RenderWorld::Render(Runtime& runtime) {
  frame_.Clear();
  FrameView& view = frame_.view;
  view.width = Screen::width();
  view.height = Screen::height();
  Camera* camera = Camera::main();
  view.hasCamera = camera != nullptr;
  if (camera != nullptr) {
    CheckCamera(camera);
    camera->ViewMatrix(view.view);
    camera->ProjectionMatrix(view.projection);
    const Rect2D pixels = camera->PixelViewport();
    // Rounds to the nearest pixel; a plain cast would cut a computed 639.99 down to 639.
    view.viewportX = static_cast<int>(std::lround(pixels.x));
    view.viewportY = static_cast<int>(std::lround(pixels.y));
    view.viewportWidth = static_cast<int>(std::lround(pixels.width));
    view.viewportHeight = static_cast<int>(std::lround(pixels.height));
    view.cameraPosition = camera->transform()->position();
    ShakeView(view);
    view.clearColor = camera->clearColor;
    // A mode that CheckCamera reports as invalid reaches the back end as 0, none.
    view.depthTextureMode = camera->HasValidDepthTextureMode() ? camera->depthTextureMode : 0;
  } else {
    std::memcpy(view.view, kIdentity, sizeof kIdentity);
    std::memcpy(view.projection, kIdentity, sizeof kIdentity);
    view.clearColor = {0, 0, 0, 1};
  }
  // Stands in for colours and intensity when there is no light. It belongs to no scene object, so
  // the direction comes from the constant instead of a transform.
  Light defaults;
  const Light* light = Light::main();
  const Light& sun = light != nullptr ? *light : defaults;
  view.lightDirection = light != nullptr ? light->transform()->forward() : kDefaultLightDirection;
  // Intensity is folded into the colour without clamping: a channel of 0.5 at intensity 4 becomes
  // 2.
  view.lightColor = {sun.color.r * sun.intensity, sun.color.g * sun.intensity,
                     sun.color.b * sun.intensity, 1};
  view.skyColor = sun.skyColor;
  view.groundColor = sun.groundColor;

  // Nothing the rules read comes from the collection: a back end that ignores it saves the
  // walk over every renderer.
  if (camera != nullptr && backend_->wantsSceneCommands()) {
    Collect(runtime.activeScene());
    Collect(runtime.persistentScene());
  }

  backend_->BeginFrame(view);
  backend_->DrawScene(frame_);
  // DrawOverlay must not add or remove overlays: that would change the vector while this loop
  // walks it.
  for (const auto& [order, overlay] : overlays_) {
    overlay->DrawOverlay(*backend_);
  }
  backend_->EndFrame();
}

namespace {
// Moves a column-major model matrix by `offset` in world units.
void Offset(float* model, Vec3 offset) {
  // Added to the translation column directly, so the object's own rotation and scale do not affect
  // the offset.
  model[12] += offset.x;
  model[13] += offset.y;
  model[14] += offset.z;
}
}  // namespace

RenderWorld::DrawKind RenderWorld::KindOf(const Component& component) {
  const TypeInfo* type = &component.GetTypeInfo();
  for (const auto& [known, kind] : kinds_) {
    if (known == type) {
      return kind;
    }
  }
  DrawKind kind = DrawKind::None;
  // Renderer has to be tested last: the line, skinned and mesh renderers derive from it and would
  // otherwise all be taken for OtherRenderer.
  if (dynamic_cast<const ParticleSystem*>(&component) != nullptr) {
    kind = DrawKind::Particles;
  } else if (dynamic_cast<const LineRenderer*>(&component) != nullptr) {
    kind = DrawKind::Line;
  } else if (dynamic_cast<const SkinnedMeshRenderer*>(&component) != nullptr) {
    kind = DrawKind::Skinned;
  } else if (dynamic_cast<const MeshRenderer*>(&component) != nullptr) {
    kind = DrawKind::Mesh;
  } else if (dynamic_cast<const Renderer*>(&component) != nullptr) {
    kind = DrawKind::OtherRenderer;
  }
  // None is remembered too, so components that draw nothing also skip the casts from their second
  // lookup on.
  kinds_.push_back({type, kind});
  return kind;
}

void RenderWorld::Collect(const Scene& scene) {
  for (const auto& object : scene.objects()) {
    if (object->destroyed() || !object->activeInHierarchy()) {
      continue;
    }
    const Transform& transform = object->transform();
    for (const auto& component : object->components()) {
      if (!component->enabled()) {
        continue;
      }
      const DrawKind kind = KindOf(*component);
      if (kind == DrawKind::None) {
        continue;
      }
      if (kind == DrawKind::Particles) {
        auto* particles = static_cast<ParticleSystem*>(component.get());
        CheckMaterial(particles->material);
        const Mesh* cube = PrimitiveMesh("cube").get();
        for (const ParticleSystem::Particle& p : particles->particles()) {
          // Every particle is a cube scaled equally on its three axes. No material is passed,
          // because colour and size follow the particle's age and the shader is fixed.
          DrawCommand command = MakeCommand(cube, nullptr);
          command.shader = ShaderKind::Particle;
          command.color = particles->ColorAt(p.age);
          const float size = particles->SizeAt(p.age);
          PlacementMatrix(p.position, Quat::AngleAxis(p.spin, p.spinAxis), {size, size, size},
                          command.model);
          frame_.transparent.push_back(command);
        }
        continue;
      }
      const auto* renderer = static_cast<const Renderer*>(component.get());
      const Material* material = renderer->material;
      CheckMaterial(material);
      // Done before the kinds part ways, so a renderer whose mesh is missing or drawn elsewhere
      // still casts its shadow. It follows the transform's position and ignores drawOffset.
      if (renderer->shadowRadius > 0) {
        Vec3 p = transform.position();
        float height = p.y - groundHeight;
        // The small margin keeps the shadow of an object resting slightly below ground level;
        // anything deeper casts none.
        if (height > -0.05f) {
          // The shadow widens and fades with height: at height 2, a radius of 1 becomes 1.3 and
          // the opacity 0.2. From height 4 up the opacity is 0.
          float fade = Clamp01(1 - height / 4);
          frame_.shadows.push_back({{p.x, groundHeight, p.z},
                                    renderer->shadowRadius * (1 + 0.15f * std::max(height, 0.0f)),
                                    0.4f * fade});
        }
      }

      if (kind == DrawKind::Line) {
        const Mesh& ribbon = static_cast<LineRenderer*>(component.get())->ribbon();
        if (ribbon.triangles().empty()) {
          continue;
        }
        DrawCommand command = MakeCommand(&ribbon, material);
        command.shader = ShaderKind::Line;
        // The identity matrix means the ribbon's vertices are taken as world positions; neither
        // the object's transform nor drawOffset is applied.
        std::memcpy(command.model, kIdentity, sizeof kIdentity);
        frame_.lines.push_back(command);
        continue;
      }

      if (kind == DrawKind::Skinned) {
        const auto* skinned = static_cast<const SkinnedMeshRenderer*>(renderer);
        if (!skinned->drawsBuiltInFigure()) {
          continue;  // its parts are MeshRenderers of their own
        }
        SkinnedMeshRenderer::FigurePart parts[SkinnedMeshRenderer::kFigureParts];
        int count = skinned->BuildFigure(parts);
        for (int i = 0; i < count; ++i) {
          DrawCommand command = MakeCommand(parts[i].mesh, material);
          // A figure is drawn only as Lit or Unlit. With a Hole or Gauge material, say, it keeps
          // the material's colour but is drawn Lit.
          if (command.shader != ShaderKind::Lit && command.shader != ShaderKind::Unlit) {
            command.shader = ShaderKind::Lit;
          }
          // Eyes replace the material's colour, alpha included, so on a figure with alpha 0.5 the
          // body goes to the transparent list while the eyes stay opaque.
          if (parts[i].eye) {
            command.color = kEyeColor;
            command.shader = ShaderKind::Unlit;
          }
          std::memcpy(command.model, parts[i].localToWorld, sizeof command.model);
          Offset(command.model, renderer->drawOffset);
          (command.color.a < 1 ? frame_.transparent : frame_.opaque).push_back(command);
        }
        continue;
      }

      // OtherRenderer ends here: it has had its material checked and its shadow added, but there
      // is no mesh to draw.
      if (kind != DrawKind::Mesh) {
        continue;
      }
      const MeshFilter* filter = object->GetComponent<MeshFilter>();
      const Mesh* mesh = filter != nullptr ? filter->meshForDrawing() : nullptr;
      if (mesh == nullptr || mesh->vertices().empty()) {
        continue;
      }
      DrawCommand command = MakeCommand(mesh, material);
      transform.LocalToWorldMatrix(command.model);
      // Applied before the hole branch copies the matrix, so a hole's outline moves with
      // drawOffset as well.
      Offset(command.model, renderer->drawOffset);
      // The order of these tests decides the pass. Hole wins over the ground flag, and ground wins
      // over alpha, so a ground material with alpha 0.5 still goes to the ground list and is kept
      // out of the holes.
      if (command.shader == ShaderKind::Hole) {
        HoleCommand hole;
        hole.outline = mesh;
        std::memcpy(hole.model, command.model, sizeof hole.model);
        hole.wallColor = command.color;
        hole.depth = material != nullptr ? material->GetFloat("_Depth", 3) : 3;
        hole.rimWidth = material != nullptr ? material->GetFloat("_RimWidth", 0) : 0;
        frame_.holes.push_back(hole);
      } else if (material != nullptr && material->ground) {
        frame_.ground.push_back(command);
      } else if (command.shader == ShaderKind::Particle || command.color.a < 1) {
        frame_.transparent.push_back(command);
      } else if (command.shader == ShaderKind::Line) {
        // The Line shader is kept for ribbons; a solid mesh with such a material is drawn Unlit
        // among the opaque ones.
        command.shader = ShaderKind::Unlit;
        frame_.opaque.push_back(command);
      } else {
        frame_.opaque.push_back(command);
      }
    }
  }
}

}  // namespace engine
