#pragma once

namespace app {

// In a sanitizer build, keeps every shared library loaded now in memory until the process ends,
// so that LeakSanitizer's report at exit can still name the library of each stack frame (the
// GL driver is unloaded when the window closes, which would leave its frames unnamed and
// beyond the suppressions of app/debug/lsan_suppressions.txt). Call it once the window and its
// GL context are up. Does nothing in other builds.
void KeepLibrariesForTheLeakReport();

}  // namespace app
