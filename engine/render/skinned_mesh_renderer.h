#pragma once

#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class Transform;

// Draws a character. Two ways to author one:
//  - `drawFigure` true (the default): the renderer draws a built-in low-poly figure (capsule
//    body, head, hands, eyes) in its own object's space, about 1.5 units tall, feet at the
//    origin, facing +z. The optional bone transforms, when set (objects the animation rig
//    drives), carry the head and hands so the figure follows the pose. Things the character
//    holds (a cutter) can be child MeshRenderers with their own material.
//  - `drawFigure` false: the character is a hierarchy of primitive MeshRenderers below this
//    object and the renderer draws nothing itself.
// Either way SetMaterial passes the material on to the MeshRenderers below that wore the old one
// (or none); parts with a material of their own, such as eyes or a held tool, keep it.
class SkinnedMeshRenderer : public Renderer {
 public:
  LT_REFLECT_DECLARE()

  bool drawFigure = true;
  Transform* head = nullptr;
  Transform* leftHand = nullptr;
  Transform* rightHand = nullptr;

  void Awake() override;
  void SetMaterial(Material* newMaterial) override;

  // The MeshRenderers on this object and below it, as found by the last Awake or SetMaterial.
  const std::vector<MeshRenderer*>& parts() const { return parts_; }
  bool drawsBuiltInFigure() const { return drawFigure; }

  // One piece of the built-in figure.
  struct FigurePart {
    const Mesh* mesh;  // one of the shared FigureMesh pieces
    float localToWorld[16];
    bool eye;  // drawn dark instead of in the material's colour
  };
  static constexpr int kFigureParts = 6;
  // Fills `out` with the figure's pieces placed in the world; returns how many.
  int BuildFigure(FigurePart (&out)[kFigureParts]) const;

 private:
  std::vector<MeshRenderer*> parts_;
};

}  // namespace engine
