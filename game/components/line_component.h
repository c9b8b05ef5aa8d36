/*
 * Gives an entity its trail by holding the line renderer that draws it; carrying this record is
 * also one of the conditions for belonging to the player group.
 */
#pragma once

#include <string>

#include "engine/scene/object.h"
#include "engine/scene/reflected.h"
#include "framework/ecs/i_component.h"

namespace engine {
class LineRenderer;
}

class LineComponent : public engine::Record, public RuvoUtility::IComponent {
 public:
  LT_REFLECT_DECLARE()
  std::string name = "LineComponent";
  engine::LineRenderer* lineRenderer = nullptr;  // the trail
};
