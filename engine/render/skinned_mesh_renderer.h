#pragma once

#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class Transform;

// Draws a character. Two ways to author one:
//  - as a hierarchy of primitive MeshRenderers under this object: the renderer draws nothing
//    itself and SetMaterial passes the material on to the parts that wore the old one (parts
//    with a material of their own, such as eyes, keep it);
//  - with no MeshRenderer below it: the renderer draws a built-in low-poly figure (capsule body,
//    head, arms, eyes) in its own object's space, about 1.5 units tall, feet at the origin,
//    facing +z. The optional bone transforms, when set (the animation rig's joints), carry the
//    head and hands so the figure follows the pose.
class SkinnedMeshRenderer : public Renderer {
 public:
  LT_REFLECT_DECLARE()

  Transform* head = nullptr;
  Transform* leftHand = nullptr;
  Transform* rightHand = nullptr;

  void Awake() override;
  void SetMaterial(Material* newMaterial) override;

  // The MeshRenderers on this object and below it, as found by the last Awake or SetMaterial.
  const std::vector<MeshRenderer*>& parts() const { return parts_; }
  // True while no MeshRenderer is on this object or below it (looked up on each call, so parts
  // added after the object awoke count).
  bool drawsBuiltInFigure() const;

  // One piece of the built-in figure.
  struct FigurePart {
    const char* primitive;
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
