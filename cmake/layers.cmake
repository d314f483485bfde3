# lorvex_layer(NAME SOURCES... [DEPS ...]): a module library (lorvex_library),
# and NAME_links, a program that links every object of it against DEPS alone:
# a call from the module into one it does not depend on fails to link there,
# even where a bigger program would find the symbol anyway.
function(lorvex_layer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  lorvex_library(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS})
  add_executable(${name}_links ${PROJECT_SOURCE_DIR}/cmake/layer_links.cpp)
  target_link_libraries(${name}_links PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>" lorvex_warnings)
endfunction()
