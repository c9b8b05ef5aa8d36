# Third-party libraries, all from Debian packages (scripts/setup installs them).
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/web/Dependencies.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(glm REQUIRED)
find_package(SDL2 REQUIRED)

# Bullet's CMake config is broken on Debian; pkg-config is reliable.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
add_library(lt_bullet INTERFACE)
target_link_libraries(lt_bullet INTERFACE PkgConfig::BULLET)

# stb ships compiled implementations in libstb; never define STB_*_IMPLEMENTATION.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# The static archive, where there is one, brings in only the decoders the game calls instead of
# mapping the whole shared library.
find_library(LT_STB_STATIC NAMES libstb.a)
add_library(lt_stb INTERFACE)
if(LT_STB_STATIC)
  target_include_directories(lt_stb SYSTEM INTERFACE ${STB_INCLUDE_DIRS})
  target_link_libraries(lt_stb INTERFACE ${LT_STB_STATIC} m)
else()
  target_link_libraries(lt_stb INTERFACE PkgConfig::STB)
endif()

# Recast/Detour ship neither CMake config nor pkg-config.
set(RECAST_INCLUDE_DIR /usr/include/recastnavigation)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(LT_${lib}_LIBRARY NAMES ${lib} REQUIRED)
endforeach()
add_library(lt_recast INTERFACE)
target_include_directories(lt_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(lt_recast INTERFACE ${LT_DetourTileCache_LIBRARY} ${LT_DetourCrowd_LIBRARY}
                                          ${LT_Detour_LIBRARY} ${LT_Recast_LIBRARY})

# tweeny is header-only; include it only through engine/tween/tweeny_include.h.
add_library(lt_tweeny INTERFACE)
target_include_directories(lt_tweeny SYSTEM INTERFACE /usr/include/tweeny)

find_library(LT_GLESv2_LIBRARY NAMES GLESv2 REQUIRED)
add_library(lt_gles INTERFACE)
target_link_libraries(lt_gles INTERFACE ${LT_GLESv2_LIBRARY})

if(LOOPTRAP_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(LOOPTRAP_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
