#pragma once

#include "app/command_line.h"

namespace app {

// --validate: checks the content under options.contentDir, prints one line per problem and a
// summary; 0 when all is well, 2 otherwise.
int RunValidate(const Options& options);

// --print-schema DIR: writes the content schemas into DIR; 0, or 1 when a write fails.
int RunPrintSchema(const Options& options);

// --generate-level BAND --seed N --out FILE: writes one generated level prefab; 0, 2 when FILE
// cannot be written or the content's level list cannot be read.
int RunGenerateLevel(const Options& options);

}  // namespace app
