# The browser build (the `web` preset): Debian's emscripten, with the libraries scripts/web builds
# from Debian's source packages into LOOPTRAP_WEB_PREFIX.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(LOOPTRAP_WEB_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../../build/web-deps/prefix"
    CACHE PATH "SDL2, Bullet and Recast/Detour built for WebAssembly (scripts/web builds it)")
list(APPEND CMAKE_FIND_ROOT_PATH "${LOOPTRAP_WEB_PREFIX}")
