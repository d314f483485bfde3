# Run by CPack before it packages: the changelog's newest entry must be the
# version being packaged, or the package and its release notes disagree.
file(STRINGS "${CPACK_LORVEX_CHANGELOG}" newest LIMIT_COUNT 1)
string(REPLACE "." "\\." version_pattern "${CPACK_PACKAGE_VERSION}")
if(NOT newest MATCHES "^lorvex \\(${version_pattern}\\) ")
  message(FATAL_ERROR "${CPACK_LORVEX_CHANGELOG} starts with \"${newest}\": "
                      "it needs an entry for ${CPACK_PACKAGE_VERSION} first")
endif()
