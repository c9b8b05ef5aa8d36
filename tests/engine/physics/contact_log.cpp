/*
 * Registers ContactLog for reflection as TestContactLog, with no fields listed.
 */
#include "engine/scene/reflection.h"
#include "tests/engine/physics/physics_fixture.h"

LT_REFLECT(engine::testing::ContactLog, "TestContactLog", (void)t;)
