# Run by CPack on its staging tree: strips the programs and plug-ins as
# Debian's dh_strip does, the symbols and the .comment and .note sections.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.so")
foreach(file IN LISTS files)
  execute_process(COMMAND "${CPACK_STRIP}" --strip-unneeded --remove-section=.comment --remove-section=.note
                          "${file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
