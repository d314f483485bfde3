# The Debian package's version. A build of the commit that added the
# changelog entry of the project's version is that version; a build of a
# later commit is a snapshot above it, 2.1.0+git<N>.<commit>, N the commits
# since that one, so that a later build installs as an upgrade and an earlier
# one as a downgrade. Out of a git checkout (a source tarball) it is the
# project's version.

# lorvex_package_version(SOURCE_DIR UPSTREAM OUT_VERSION OUT_SNAPSHOT_ENTRY):
# OUT_VERSION the package version, OUT_SNAPSHOT_ENTRY the changelog entry a
# snapshot puts above the newest one (empty for a release build).
function(lorvex_package_version source_dir upstream out_version out_entry)
  set(${out_version} ${upstream} PARENT_SCOPE)
  set(${out_entry} "" PARENT_SCOPE)
  find_program(LORVEX_GIT git)
  if(NOT LORVEX_GIT OR NOT EXISTS ${source_dir}/.git)
    return()
  endif()
  macro(lorvex_git_output output)
    execute_process(COMMAND ${LORVEX_GIT} -C ${source_dir} ${ARGN} OUTPUT_VARIABLE ${output}
                    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_VARIABLE said)
    if(NOT status EQUAL 0)
      message(WARNING "git failed in ${source_dir} (${said}): the package is version ${upstream}, "
                      "as every build of this tree")
      return()
    endif()
  endmacro()
  # The commit that added this version's entry.
  lorvex_git_output(release log -1 --format=%H "-Slorvex (${upstream}) " -- packaging/changelog)
  if(release STREQUAL "")
    return()
  endif()
  lorvex_git_output(count rev-list --count ${release}..HEAD)
  if(count EQUAL 0)
    return()
  endif()
  lorvex_git_output(commit rev-parse --short=7 HEAD)
  lorvex_git_output(date log -1 --format=%cD HEAD)
  # Signed as the newest entry is.
  file(STRINGS ${source_dir}/packaging/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
  string(REGEX REPLACE "^ -- (.*>)  .*$" "\\1" maintainer "${trailer}")
  set(version ${upstream}+git${count}.${commit})
  set(${out_version} ${version} PARENT_SCOPE)
  set(${out_entry}
      "lorvex (${version}) UNRELEASED; urgency=medium\n\n  * Snapshot of commit ${commit}, ${count} commits after ${upstream}.\n\n -- ${maintainer}  ${date}\n\n"
      PARENT_SCOPE)
endfunction()
