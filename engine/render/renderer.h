#pragma once

#include <memory>
#include <string>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"
#include "engine/scene/reflected.h"

namespace engine {

// Base of everything that draws on its scene object. The material is a handle into the asset
// store; a renderer without one draws in plain white.
class Renderer : public Component {
 public:
  LT_REFLECT_DECLARE()

  Material* material = nullptr;
  // Radius in world units of the soft dark disc drawn on the ground under this object's
  // position (characters); 0 draws none.
  float shadowRadius = 0;
  // World units added to where this renderer's meshes are drawn, not authored: presentation
  // (a falling body kept clear of the ground beside a hole) moves the picture, never the object.
  Vec3 drawOffset{0, 0, 0};

  virtual void SetMaterial(Material* newMaterial) { material = newMaterial; }
};

// The mesh a MeshRenderer on the same object draws: a built-in primitive by name (see
// primitives.h) or a mesh handed over at run time.
class MeshFilter : public Component {
 public:
  LT_REFLECT_DECLARE()

  std::string mesh;  // primitive name; empty for none

  void Awake() override;

  // The run-time mesh when one was set, else the named primitive (nullptr when neither).
  std::shared_ptr<Mesh> sharedMesh() const;
  const Mesh* meshForDrawing() const;
  void SetSharedMesh(std::shared_ptr<Mesh> newMesh) { sharedMesh_ = std::move(newMesh); }

 private:
  std::shared_ptr<Mesh> sharedMesh_;
};

// Draws the MeshFilter of its object with its material.
class MeshRenderer : public Renderer {
 public:
  LT_REFLECT_DECLARE()
};

}  // namespace engine
