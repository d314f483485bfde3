# The install layout: the usual GNU directories (lib/<multiarch> under /usr on
# Debian), with the plug-ins and the shared data in folders of their own.
include(GNUInstallDirs)
set(LORVEX_INSTALL_PEXDIR ${CMAKE_INSTALL_LIBDIR}/lorvex/pex)
set(LORVEX_INSTALL_SHAREDIR ${CMAKE_INSTALL_DATADIR}/lorvex)

foreach(dir PEXDIR SHAREDIR)
  if(IS_ABSOLUTE "${LORVEX_INSTALL_${dir}}")
    set(LORVEX_INSTALL_FULL_${dir} ${LORVEX_INSTALL_${dir}})
  else()
    set(LORVEX_INSTALL_FULL_${dir} ${CMAKE_INSTALL_PREFIX}/${LORVEX_INSTALL_${dir}})
  endif()
endforeach()

# How an installed bbshost finds its plug-ins from its own place, whatever
# prefix the tree is moved to.
file(RELATIVE_PATH LORVEX_PEX_DIR_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${LORVEX_INSTALL_FULL_PEXDIR})
