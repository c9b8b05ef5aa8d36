# The game proper: one library from every .cpp under game/.
file(GLOB_RECURSE game_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
add_library(game_lib STATIC ${game_sources})
target_link_libraries(game_lib PUBLIC looptrap_options)
foreach(dep framework_ui framework_input framework_ecs framework_systems framework_events
            engine_ui engine_render engine_animation engine_navigation engine_physics engine_tween
            engine_input engine_analytics engine_storage engine_content engine_scene engine_core)
  if(TARGET ${dep})
    target_link_libraries(game_lib PUBLIC ${dep})
  endif()
endforeach()
target_link_libraries(game_lib PUBLIC nlohmann_json::nlohmann_json)
