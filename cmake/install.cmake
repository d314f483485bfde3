# What `cmake --install` lays out: the programs, the plug-ins bbshost loads,
# the demo home to copy from, and the documents. The man pages install from man/.
install(TARGETS bbshost lorvexcfg RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Plug-ins are opened with dlopen, never linked: data files, not executables.
install(TARGETS lorvex enterpex LIBRARY DESTINATION ${LORVEX_INSTALL_PEXDIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

install(DIRECTORY demo/ DESTINATION ${LORVEX_INSTALL_SHAREDIR}/demo-home
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        PATTERN tools EXCLUDE)

# docs/ keeps its place beside README.md, so that README's links lead to them.
install(FILES README.md packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs FILES_MATCHING PATTERN "*.md")

# The release notes, in Debian's changelog format and compressed as Debian
# keeps them (the package is its own upstream); a snapshot's entry on top.
include(${CMAKE_CURRENT_LIST_DIR}/package_version.cmake)
lorvex_package_version(${PROJECT_SOURCE_DIR} ${PROJECT_VERSION} LORVEX_PACKAGE_VERSION snapshot_entry)
find_program(LORVEX_GZIP gzip REQUIRED)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
file(READ ${PROJECT_SOURCE_DIR}/packaging/changelog release_notes)
file(WRITE ${PROJECT_BINARY_DIR}/changelog "${snapshot_entry}${release_notes}")
execute_process(COMMAND ${LORVEX_GZIP} -9nc ${PROJECT_BINARY_DIR}/changelog
                OUTPUT_FILE ${PROJECT_BINARY_DIR}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(LORVEX_TESTS)
  set(installed_files bin/bbshost bin/lorvexcfg ${LORVEX_INSTALL_PEXDIR}/lorvex.so ${LORVEX_INSTALL_PEXDIR}/enterpex.so
      ${LORVEX_INSTALL_SHAREDIR}/demo-home/LORVEX.INI ${LORVEX_INSTALL_SHAREDIR}/demo-home/LORVEX1.CFG
      ${CMAKE_INSTALL_DOCDIR}/copyright ${CMAKE_INSTALL_DOCDIR}/changelog.gz ${CMAKE_INSTALL_DOCDIR}/docs/bbs-doors.md
      ${CMAKE_INSTALL_MANDIR}/man1/bbshost.1.gz ${CMAKE_INSTALL_MANDIR}/man5/lorvex.5.gz)
  add_test(NAME install_tree
           COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR} -DPREFIX=${PROJECT_BINARY_DIR}/install-check
                   -DVERSION=${PROJECT_VERSION} -DPEXDIR=${LORVEX_INSTALL_PEXDIR} -DDOCDIR=${CMAKE_INSTALL_DOCDIR}
                   "-DFILES=${installed_files}"
                   -P ${CMAKE_CURRENT_LIST_DIR}/check_install.cmake)
  add_test(NAME package_version_ranks_builds
           COMMAND ${CMAKE_COMMAND} -DSCRATCH=${PROJECT_BINARY_DIR}/package-version-check
                   -P ${CMAKE_CURRENT_LIST_DIR}/check_package_version.cmake)
  # In the build tree bbshost finds the plug-ins in <build>/pex by itself.
  add_test(NAME bbshost_build_tree_pex_dir
           COMMAND bbshost --home ${PROJECT_BINARY_DIR} --logs ${PROJECT_BINARY_DIR}/pex-dir-check --local nosuchpex)
  string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" build_dir_pattern "${PROJECT_BINARY_DIR}")
  set_tests_properties(bbshost_build_tree_pex_dir PROPERTIES
                       PASS_REGULAR_EXPRESSION "No PEX named nosuchpex in ${build_dir_pattern}/pex")
  # A copy of bbshost away from both (a sysop's copy in a BBS's folder) says
  # that the folder is not there and what to do.
  set(copy_dir ${PROJECT_BINARY_DIR}/pex-dir-copy)
  add_test(NAME bbshost_copy_without_pex_dir
           COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1/exec\" && cp \"$2\" \"$1/exec/\" && \"$1/exec/bbshost\" \
--home \"$1\" --local lorvex" sh ${copy_dir} $<TARGET_FILE:bbshost>)
  string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" copy_dir_pattern "${copy_dir}")
  set_tests_properties(bbshost_copy_without_pex_dir PROPERTIES PASS_REGULAR_EXPRESSION
    "bbshost: there is no PEX folder ${copy_dir_pattern}/${LORVEX_INSTALL_PEXDIR}, where bbshost looks for its \
plug-ins from where it is \\(${copy_dir_pattern}/exec/bbshost\\): name their folder with --pex-dir")
  add_test(NAME bbshost_closed_to_the_door_user COMMAND ${PROJECT_SOURCE_DIR}/tests/bbshost/closed_to_the_door_user.sh
                                               $<TARGET_FILE:bbshost> ${LORVEX_INSTALL_PEXDIR})
  set_tests_properties(bbshost_closed_to_the_door_user PROPERTIES SKIP_RETURN_CODE 77)
endif()
