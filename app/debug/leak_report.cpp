#include "app/debug/leak_report.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

namespace app {
// The text of app/debug/lsan_suppressions.txt, compiled in by app/app.cmake.
extern const char* const kLeakSuppressions;
}  // namespace app

// LeakSanitizer reads this at start-up: the system libraries' own allocations are not the game's
// leaks.
extern "C" const char* __lsan_default_suppressions() {
  return app::kLeakSuppressions;
}

namespace app {

void KeepLibrariesForTheLeakReport() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
          // RTLD_NOLOAD takes a new reference to a library already loaded; RTLD_NODELETE keeps
          // it loaded when its last dlclose comes.
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        return 0;
      },
      nullptr);
}

}  // namespace app

#else

namespace app {

void KeepLibrariesForTheLeakReport() {}

}  // namespace app

#endif
