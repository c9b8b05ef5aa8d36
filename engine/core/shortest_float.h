#pragma once

namespace engine {

// The double whose shortest decimal form is the float's, so that a JSON writer prints 0.1f as
// 0.1 and not 0.10000000149011612. Integral values stay integral (3.0f gives 3.0).
double FloatAsShortestDouble(float value);

}  // namespace engine
