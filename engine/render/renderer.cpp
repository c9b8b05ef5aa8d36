#include "engine/render/renderer.h"

#include "engine/core/log.h"
#include "engine/render/primitives.h"
#include "engine/scene/content_origin.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"

namespace engine {

LT_REFLECT(Renderer, "Renderer",
           t.Field("material", &Renderer::material).Field("shadowRadius", &Renderer::shadowRadius);)

// Content names one of the primitives; the loader and the schemas hold it to them.
LT_REFLECT(
    MeshFilter, "MeshFilter",
    t.Field("mesh", &MeshFilter::mesh).OneOf({kPrimitiveNames.begin(), kPrimitiveNames.end()});)

LT_REFLECT(MeshRenderer, "MeshRenderer", t.Base<Renderer>();)

void MeshFilter::Awake() {
  // A name that code set (content is checked as it is read).
  if (!mesh.empty() && !IsPrimitiveName(mesh)) {
    Log::Error(ContentMessage(*this, "mesh",
                              "expected a primitive (cube, plane, quad, sphere, capsule or "
                              "cylinder), got \"" +
                                  mesh + "\""));
  }
}

std::shared_ptr<Mesh> MeshFilter::sharedMesh() const {
  if (sharedMesh_) {
    return sharedMesh_;
  }
  return mesh.empty() ? nullptr : PrimitiveMesh(mesh);
}

// Makes the same choice as sharedMesh but returns no ownership. A run-time mesh is held by this
// filter, so use the pointer before SetSharedMesh replaces it.
const Mesh* MeshFilter::meshForDrawing() const {
  if (sharedMesh_) {
    return sharedMesh_.get();
  }
  // The primitives live for the whole process, so the raw pointer stays valid.
  return mesh.empty() ? nullptr : PrimitiveMesh(mesh).get();
}

}  // namespace engine
