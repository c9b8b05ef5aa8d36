/*
 * Hands a character's material down to the MeshRenderers on and below its object, and lays out the
 * built-in figure as meshes with world matrices. Awake and SetMaterial both rebuild parts_ before
 * touching materials, so pointers from an earlier lookup are not used. BuildFigure is separate
 * from that: it reads the transforms and leaves testing drawFigure to its caller.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include "engine/render/primitives.h"

#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"

namespace engine {

LT_REFLECT(SkinnedMeshRenderer, "SkinnedMeshRenderer",
           t.Base<Renderer>()
               .Field("drawFigure", &SkinnedMeshRenderer::drawFigure)
               .Field("head", &SkinnedMeshRenderer::head)
               .Field("leftHand", &SkinnedMeshRenderer::leftHand)
               .Field("rightHand", &SkinnedMeshRenderer::rightHand);)

void SkinnedMeshRenderer::Awake() {
  // GetComponentsInChildren appends, so without the clear a repeated lookup would list parts
  // twice.
  parts_.clear();
  gameObject()->GetComponentsInChildren(parts_);
  for (MeshRenderer* part : parts_) {
    // Parts filled in here hold the same pointer as this renderer, which is how SetMaterial later
    // recognises them as followers.
    if (part->material == nullptr) {
      part->material = material;
    }
  }
}

void SkinnedMeshRenderer::SetMaterial(Material* newMaterial) {
  // Looked up again: the material may change before the object is first awoken (a pooled,
  // still inactive character).
  parts_.clear();
  if (gameObject() != nullptr) {
    gameObject()->GetComponentsInChildren(parts_);
  }
  // Kept before the overwrite, because the loop compares each part with the previous material.
  Material* old = material;
  material = newMaterial;
  for (MeshRenderer* part : parts_) {
    if (part->material == old || part->material == nullptr) {
      part->SetMaterial(newMaterial);
    }
  }
}

int SkinnedMeshRenderer::BuildFigure(FigurePart (&out)[kFigureParts]) const {
  const Transform& root = *transform();
  const Quat rotation = root.rotation();
  const Vec3 s = root.lossyScale();
  auto place = [&](Vec3 local) { return root.TransformPoint(local); };
  auto scaled = [&](Vec3 size) { return Scale(size, s); };
  int count = 0;
  // Nothing checks `count` against the array: one body, one head, two hands and two eyes fill
  // exactly kFigureParts (6), so another piece needs a larger constant.
  auto add = [&](FigurePiece piece, Vec3 worldPosition, Vec3 size, bool eye) {
    FigurePart& part = out[count++];
    part.mesh = FigureMesh(piece).get();
    part.eye = eye;
    PlacementMatrix(worldPosition, rotation, scaled(size), part.localToWorld);
  };

  // Body: a capsule 0.62 wide and 0.9 tall standing on the ground.
  add(FigurePiece::Body, place({0, 0.5f, 0}), {0.62f, 0.45f, 0.62f}, false);
  // A bone supplies only a world position; the piece keeps the root's rotation and scale.
  const Vec3 headCenter = head != nullptr ? head->position() : place({0, 1.18f, 0});
  add(FigurePiece::Head, headCenter, {0.52f, 0.52f, 0.52f}, false);
  const Vec3 left = leftHand != nullptr ? leftHand->position() : place({-0.38f, 0.55f, 0.12f});
  const Vec3 right = rightHand != nullptr ? rightHand->position() : place({0.38f, 0.55f, 0.12f});
  add(FigurePiece::Hand, left, {0.2f, 0.2f, 0.2f}, false);
  add(FigurePiece::Hand, right, {0.2f, 0.2f, 0.2f}, false);
  // Eyes on the front of the head, in the head's frame (rotation of the root).
  const Vec3 forward = rotation * Vec3::Forward();
  const Vec3 side = rotation * Vec3::Right();
  const Vec3 up = rotation * Vec3::Up();
  for (float sign : {-1.0f, 1.0f}) {
    // With an unrotated, unscaled root at the origin and no head bone, the eyes land at x -0.1 and
    // 0.1, y 1.18 + 0.04 = 1.22, z 0.22.
    Vec3 eye = headCenter + Scale(forward * 0.22f + side * (0.1f * sign) + up * 0.04f, s);
    add(FigurePiece::Eye, eye, {0.09f, 0.12f, 0.09f}, true);
  }
  return count;
}

}  // namespace engine
