# cmake -DGLSLANG=... -DSHADER=... -P check_shader_es300.cmake
# A shader passes when it declares GLSL ES 3.00 on its first line and the reference compiler
# accepts it for the stage its extension names.
file(STRINGS ${SHADER} lines LIMIT_COUNT 1)
if(NOT lines STREQUAL "#version 300 es")
  message(FATAL_ERROR "${SHADER}: the first line must be \"#version 300 es\", found \"${lines}\"")
endif()
execute_process(COMMAND ${GLSLANG} ${SHADER} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SHADER}: glslangValidator rejects it:\n${out}")
endif()
