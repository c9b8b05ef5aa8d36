# cmake -DGLSLANG=... -DSHADER=... [-DFRAGMENT=... -DMODE=n -DWORK=dir] -P check_shader_es300.cmake
# A shader passes when it declares GLSL ES 3.00 on its first line and the reference compiler
# accepts it for the stage its extension names. With FRAGMENT and MODE, SHADER is the vertex
# half of a pair built per shading mode: both get "#define MODE n" after their version line,
# as the GL back end builds them, and must compile and link together.
function(first_line file out)
  file(STRINGS ${file} lines LIMIT_COUNT 1)
  if(NOT lines STREQUAL "#version 300 es")
    message(FATAL_ERROR "${file}: the first line must be \"#version 300 es\", found \"${lines}\"")
  endif()
endfunction()

set(inputs ${SHADER})
if(DEFINED FRAGMENT)
  set(inputs "")
  foreach(file ${SHADER} ${FRAGMENT})
    first_line(${file} ok)
    file(READ ${file} source)
    string(FIND "${source}" "\n" end)
    math(EXPR rest "${end} + 1")
    string(SUBSTRING "${source}" 0 ${rest} version)
    string(SUBSTRING "${source}" ${rest} -1 body)
    get_filename_component(ext ${file} LAST_EXT)
    get_filename_component(stem ${file} NAME_WE)
    set(variant ${WORK}/${stem}-mode-${MODE}${ext})
    file(WRITE ${variant} "${version}#define MODE ${MODE}\n${body}")
    list(APPEND inputs ${variant})
  endforeach()
  set(link -l)
else()
  first_line(${SHADER} ok)
  set(link "")
endif()
execute_process(COMMAND ${GLSLANG} ${link} ${inputs} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${inputs}: glslangValidator rejects it:\n${out}")
endif()
