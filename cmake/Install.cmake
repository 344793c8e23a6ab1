# `cmake --install` puts the game into the usual layout under the prefix:
#   bin/brimvex                              the program; it finds its data at ../share/brimvex
#   lib/brimvex/brimvex_video.so             the video module (FFmpeg), opened only to make a clip
#   share/brimvex/                           pictures, sounds, fonts, texts, the level configuration
#   share/applications/, share/metainfo/     the desktop entry and its AppStream description
#   share/icons/hicolor/                     the icon at every size and as SVG
#   share/man/man6/brimvex.6                 the manual page
#   share/doc/brimvex/                       copyright and the fonts' licences
include(GNUInstallDirs)

set(BRIMVEX_APP_ID com.brimvex.game)
set(BRIMVEX_DIST_DIR ${CMAKE_SOURCE_DIR}/dist)
# The data folder sits beside the program's folder in share/; the program also looks through
# $XDG_DATA_DIRS, so a bindir elsewhere still finds an installation under a standard prefix.
set(BRIMVEX_INSTALL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/brimvex)

install(TARGETS brimvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A private module, not a library for others: lib/brimvex, not the multiarch folder, so that the program
# finds it at ../lib/brimvex from its own folder (pf::VideoModule) whatever its prefix.
install(TARGETS brimvex_video LIBRARY DESTINATION lib/brimvex)

# The build's stamps (.copied, sounds/.generated) are not data; the licences go with the documents.
install(DIRECTORY ${BRIMVEX_RES_DIR}/ DESTINATION ${BRIMVEX_INSTALL_DATADIR}
  PATTERN ".*" EXCLUDE
  PATTERN "*.LICENSE.txt" EXCLUDE)
install(DIRECTORY ${BRIMVEX_RES_DIR}/fonts/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/fonts
  FILES_MATCHING PATTERN "*.LICENSE.txt")
install(FILES ${BRIMVEX_DIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

configure_file(${BRIMVEX_DIST_DIR}/brimvex.desktop.in ${CMAKE_BINARY_DIR}/dist/${BRIMVEX_APP_ID}.desktop @ONLY)
configure_file(${BRIMVEX_DIST_DIR}/brimvex.metainfo.xml.in ${CMAKE_BINARY_DIR}/dist/${BRIMVEX_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${BRIMVEX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/dist/${BRIMVEX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
if(BRIMVEX_ICONS_DIR)
  install(DIRECTORY ${BRIMVEX_ICONS_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons)
endif()
install(FILES ${BRIMVEX_DIST_DIR}/brimvex.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
