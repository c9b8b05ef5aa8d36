#pragma once

#include "engine/render/gl/gl.h"

namespace engine::gl {

// Stencil: the top bit marks "inside a hole"; the low seven bits count windings while one
// hole's outline is being drawn.
constexpr GLuint kHoleBit = 0x80;
constexpr GLuint kWindingBits = 0x7f;

}  // namespace engine::gl
