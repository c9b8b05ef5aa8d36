#pragma once

#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/scene/object.h"
#include "engine/scene/reflected.h"

namespace engine {

// How a material is drawn, from its `shader` name.
enum class ShaderKind {
  Lit,       // "lit": one directional light, sky/ground ambient, flat colour
  Unlit,     // "unlit": the colour as is
  Gauge,     // "gauge": lit, with the lower part of the mesh glowing in `emission` up to the
             // fraction "_Range" / "_RangeFull" (default full at 2.05) of its local height
  Line,      // "line": an unlit ribbon with soft edges (line renderers)
  Hole,      // "hole": the mesh's vertices, in order, are the outline of a hole cut into the
             // ground; it is drawn as dark walls "_Depth" units deep (default 3), not as triangles
  Particle,  // "particle": unlit, blended
};

// A named float of a material as authored: {"type": "MaterialFloat", "name": "_Range",
// "value": 0}.
class MaterialFloat : public Record {
 public:
  LT_REFLECT_DECLARE()
  std::string name;
  float value = 0;
};

// How a surface looks: colour, shader and named float properties. Shared by every renderer
// that references it, so SetFloat changes them all (as the cutter's "_Range" gauge expects).
class Material : public Asset {
 public:
  LT_REFLECT_DECLARE()

  Color color;
  std::string shader = "lit";
  Color emission{0, 0, 0, 1};  // glow colour of the "gauge" shader
  // Ground surfaces are cut by holes: drawn only outside every hole outline.
  bool ground = false;
  // The float properties: MaterialFloat records, one per name. The list is the property store;
  // SetFloat of an existing name writes in place.
  RecordList floats;

  // Adds the property when absent (the only case that allocates).
  void SetFloat(std::string_view name, float value);
  // 0 when the property is absent.
  float GetFloat(std::string_view name) const;
  float GetFloat(std::string_view name, float fallback) const;
  bool HasFloat(std::string_view name) const;

  // Lit for an unknown shader name (see Validate).
  ShaderKind shaderKind() const;
  // Empty when the authored data is usable; otherwise the field and the problem, e.g.
  // "shader: unknown shader ...". The file is named by whoever reports it.
  std::string Validate() const override;

 private:
  MaterialFloat* Find(std::string_view name) const;
};

// The ShaderKind of a shader name; false for an unknown name.
bool ParseShaderKind(std::string_view name, ShaderKind& out);

}  // namespace engine
