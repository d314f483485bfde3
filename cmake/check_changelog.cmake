# Run by CPack before it packages: the changelog's newest entry must be the
# version being packaged, and the source's newest entry the version the
# programs say (a snapshot's package puts an entry of its own above it), or
# the package and its release notes disagree.
foreach(pair "${CPACK_LORVEX_CHANGELOG}|${CPACK_PACKAGE_VERSION}" "${CPACK_LORVEX_RELEASE_NOTES}|${CPACK_LORVEX_UPSTREAM_VERSION}")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 changelog)
  list(GET pair 1 version)
  file(STRINGS "${changelog}" newest LIMIT_COUNT 1)
  string(REGEX REPLACE "([.+])" "\\\\\\1" version_pattern "${version}")
  if(NOT newest MATCHES "^lorvex \\(${version_pattern}\\) ")
    message(FATAL_ERROR "${changelog} starts with \"${newest}\": it needs an entry for ${version} first")
  endif()
endforeach()
