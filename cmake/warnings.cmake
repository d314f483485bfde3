# lorvex_warnings: the warning set every target of the project compiles with.
add_library(lorvex_warnings INTERFACE)
target_compile_options(lorvex_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
  -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
# GCC 12 reports false -Wrestrict overlaps in libstdc++'s char_traits once
# std::string copies are inlined at -O2 and above (fixed in GCC 13).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(lorvex_warnings INTERFACE -Wno-restrict)
endif()
if(LORVEX_WERROR)
  target_compile_options(lorvex_warnings INTERFACE -Werror)
endif()

# lorvex_library(NAME SOURCES... [DEPS ...]): a module library with the warnings.
function(lorvex_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE lorvex_warnings)
endfunction()
