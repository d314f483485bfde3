# The Debian package of the install tree, made with `cpack -G DEB` in the
# build directory; scripts/package.sh builds it as Debian builds its own.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lorvex)
set(CPACK_PACKAGE_VENDOR "The Lorvex developers")
set(CPACK_PACKAGE_CONTACT "Lorvex developers <lorvex@users.noreply.example>"
    CACHE STRING "The Maintainer of the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "split-screen chat door for BBS sysops")
set(CPACK_PACKAGE_DESCRIPTION
    "When the sysop breaks into chat, the sysop and the caller each get a window
on an 80x25 ANSI screen, every keystroke shown at once and coloured by
character class or by an effect. Abbreviations expand as you type, a
conversation log is kept, and Eliza can answer in the sysop's place.

The package holds bbshost, a BBS host that runs the lorvex door with the sysop
on the local terminal and a caller over telnet, or as a door of another BBS
(Synchronet, Mystic, ENiGMA½, Talisman); lorvexcfg, the editor of the chat
screen layouts; and a demo home to start from.")
# A snapshot's version above the changelog's (install.cmake works it out).
set(CPACK_PACKAGE_VERSION ${LORVEX_PACKAGE_VERSION})
# Stripped in the staging tree, the way Debian strips its own packages, and
# refused when the changelog has no entry for this version.
set(CPACK_STRIP ${CMAKE_STRIP})
set(CPACK_LORVEX_CHANGELOG ${PROJECT_BINARY_DIR}/changelog)
set(CPACK_LORVEX_RELEASE_NOTES ${PROJECT_SOURCE_DIR}/packaging/changelog)
set(CPACK_LORVEX_UPSTREAM_VERSION ${PROJECT_VERSION})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/check_changelog.cmake
                            ${CMAKE_CURRENT_LIST_DIR}/strip_for_package.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the binaries; the transfer programs are run, not linked.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS lrzsz)

include(CPack)
