# Installs the build tree under a scratch prefix and checks what a sysop gets:
# the files in their places, bbshost's version, and that the installed bbshost
# looks for its plug-ins in the installed folder without --pex-dir.
# Usage: cmake -DBUILD=<build dir> -DPREFIX=<scratch> -DVERSION=<x.y.z>
#              -DPEXDIR=<libdir>/lorvex/pex -DDOCDIR=<docdir> -DFILES=<relative paths>
#              -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} OUTPUT_QUIET
                COMMAND_ERROR_IS_FATAL ANY)

foreach(path IN LISTS FILES)
  if(NOT EXISTS ${PREFIX}/${path})
    message(SEND_ERROR "not installed: ${path}")
  endif()
endforeach()

# The installed README's links to files beside it must lead somewhere. A
# bracket in a CMake list keeps it from splitting: the links' "](" goes first.
file(READ ${PREFIX}/${DOCDIR}/README.md readme)
string(REPLACE "](" "<link>" readme "${readme}")
string(REGEX MATCHALL "<link>[^):#]+\\)" links "${readme}")
foreach(link IN LISTS links)
  string(REGEX REPLACE "^<link>(.*)\\)$" "\\1" target "${link}")
  if(NOT EXISTS ${PREFIX}/${DOCDIR}/${target})
    message(SEND_ERROR "README.md links to ${target}, not installed beside it")
  endif()
endforeach()

execute_process(COMMAND ${PREFIX}/bin/bbshost --version OUTPUT_VARIABLE said OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT said STREQUAL "bbshost ${VERSION}")
  message(SEND_ERROR "bbshost --version said \"${said}\", not \"bbshost ${VERSION}\"")
endif()

# A PEX that does not exist: the message names the folder looked in.
file(MAKE_DIRECTORY ${PREFIX}/home)
execute_process(COMMAND ${PREFIX}/bin/bbshost --home ${PREFIX}/home --local nosuchpex
                ERROR_VARIABLE said RESULT_VARIABLE status)
set(expected "No PEX named nosuchpex in ${PREFIX}/${PEXDIR}")
string(FIND "${said}" "${expected}" at)
if(NOT status EQUAL 1 OR at EQUAL -1)
  message(SEND_ERROR "bbshost without --pex-dir (status ${status}) said \"${said}\", expected \"${expected}\"")
endif()
