# The hosts: the command line and the event stream are a library of their own so that tests can
# link them without a window or the game.
add_library(looptrap_app STATIC command_line.cpp event_stream.cpp)
target_link_libraries(looptrap_app PUBLIC looptrap_options engine_analytics engine_core
                                          nlohmann_json::nlohmann_json)
target_compile_definitions(looptrap_app PRIVATE
                           LOOPTRAP_BUILT_IN_CONTENT="${PROJECT_SOURCE_DIR}/content")

# The game. It needs the content loader, which is built from its own sources once they exist.
get_target_property(content_type engine_content TYPE)
if(content_type STREQUAL "STATIC_LIBRARY")
  # Content tools (--validate, --print-schema); the caller registers the types.
  add_library(looptrap_tools STATIC tools/content_schema.cpp tools/content_validator.cpp
                                    tools/level_placement.cpp)
  target_link_libraries(looptrap_tools PUBLIC looptrap_options looptrap_everything looptrap_host
                                              nlohmann_json::nlohmann_json)

  # The session and its headless host, compiled once for the game and for the tests, benchmarks
  # and fuzz replays that run the game in their own process. The window host stays out: its
  # debug overlay depends on the program's build.
  # endless/: levels past the authored ones, proven by the bot on worker threads.
  file(GLOB endless_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/endless/*.cpp)
  add_library(looptrap_host STATIC content_watch.cpp game_session.cpp host_headless.cpp
                                   run_extras.cpp services.cpp ${endless_sources})
  target_link_libraries(looptrap_host PUBLIC looptrap_app looptrap_everything bot_lib)
  target_precompile_headers(looptrap_host REUSE_FROM looptrap_std_pch)

  # What a sanitizer build's leak report at exit needs (debug/leak_report.h): the suppressions
  # of the system libraries a window run goes through (debug/lsan_suppressions.txt), compiled in
  # so that the report is the game's alone. For every program that runs the window host.
  add_library(looptrap_leak_report STATIC debug/leak_report.cpp)
  target_link_libraries(looptrap_leak_report PUBLIC looptrap_options)
  if(LOOPTRAP_SANITIZE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${CMAKE_CURRENT_SOURCE_DIR}/debug/lsan_suppressions.txt)
    file(READ ${CMAKE_CURRENT_SOURCE_DIR}/debug/lsan_suppressions.txt looptrap_lsan_text)
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/lsan_suppressions.cpp
         CONTENT "// Made by app/app.cmake from app/debug/lsan_suppressions.txt.\nnamespace app {\nextern const char* const kLeakSuppressions;\nconst char* const kLeakSuppressions = R\"lsan(${looptrap_lsan_text})lsan\";\n}  // namespace app\n")
    target_sources(looptrap_leak_report PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/lsan_suppressions.cpp)
  endif()

  if(EMSCRIPTEN)
    # The browser build: the page and the node program (app/web).
    add_subdirectory(web)
    return()
  endif()

  add_executable(looptrap main.cpp run_command.cpp host_window.cpp text_probe.cpp tool_commands.cpp
                          startup_trace.cpp)
  target_link_libraries(looptrap PRIVATE looptrap_host looptrap_tools looptrap_leak_report
                                         engine_render_gl engine_platform_sdl engine_input_sdl
                                         engine_audio_sdl engine_haptics_sdl)

  # The debug overlay (Dear ImGui, F3) in every build but release ones.
  if(NOT CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
    pkg_check_modules(IMGUI IMPORTED_TARGET imgui)
    if(IMGUI_FOUND)
      target_sources(looptrap PRIVATE debug/debug_overlay.cpp debug/allocation_count.cpp)
      target_include_directories(looptrap SYSTEM PRIVATE /usr/include/imgui/backends)
      target_link_libraries(looptrap PRIVATE PkgConfig::IMGUI SDL2::SDL2 lt_gles ${CMAKE_DL_LIBS})
      target_compile_definitions(looptrap PRIVATE LOOPTRAP_DEBUG_OVERLAY=1)
    endif()
  endif()
endif()
