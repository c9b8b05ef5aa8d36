#pragma once

// The one place GL ES 3 headers come in.
#include <GLES3/gl3.h>
