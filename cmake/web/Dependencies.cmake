# Third-party libraries of the browser build. SDL2, Bullet and Recast/Detour come compiled to
# WebAssembly from Debian's source packages (scripts/web), never from emscripten's ports, which
# download; the header-only libraries come from the system's packages through one folder each
# in the prefix; stb's implementations are compiled here, as Debian's libstb is a native library.
set(prefix ${LOOPTRAP_WEB_PREFIX})
if(NOT EXISTS ${prefix}/lib/libSDL2.a)
  message(FATAL_ERROR "${prefix} holds no libraries: build them with scripts/web build")
endif()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${prefix}/include)
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${prefix}/include)

add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE ${prefix}/include ${prefix}/include/SDL2)
target_link_libraries(SDL2::SDL2 INTERFACE ${prefix}/lib/libSDL2.a)

add_library(lt_bullet INTERFACE)
target_include_directories(lt_bullet SYSTEM INTERFACE ${prefix}/include/bullet)
target_link_libraries(lt_bullet INTERFACE ${prefix}/lib/libBulletSoftBody.a
                      ${prefix}/lib/libBulletDynamics.a ${prefix}/lib/libBulletCollision.a
                      ${prefix}/lib/libLinearMath.a)

add_library(lt_recast INTERFACE)
target_include_directories(lt_recast SYSTEM INTERFACE ${prefix}/include/recastnavigation)
target_link_libraries(lt_recast INTERFACE ${prefix}/lib/libDetourTileCache.a
                      ${prefix}/lib/libDetourCrowd.a ${prefix}/lib/libDetour.a
                      ${prefix}/lib/libRecast.a)

add_library(lt_tweeny INTERFACE)
target_include_directories(lt_tweeny SYSTEM INTERFACE ${prefix}/include/tweeny)

add_library(lt_stb_code STATIC ${CMAKE_CURRENT_LIST_DIR}/stb_implementations.c)
target_include_directories(lt_stb_code SYSTEM PUBLIC ${prefix}/include/stb)
add_library(lt_stb INTERFACE)
target_link_libraries(lt_stb INTERFACE lt_stb_code)

# WebGL 2 is GL ES 3.0; emscripten's GL library serves it, chosen at link time.
add_library(lt_gles INTERFACE)
target_link_options(lt_gles INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
