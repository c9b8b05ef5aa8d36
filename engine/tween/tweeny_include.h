#pragma once

// The only way in to tweeny. It names uint16_t without including <cstdint>, which GCC 12's
// standard headers no longer pull in for it, so <cstdint> must come first.
#include <cstdint>

#include <tweeny/tweeny.h>
