# SPDX-License-Identifier: GPL-3.0-or-later
# Install rules, the desktop entry and packaging.
#
# Both programs read their data files from the folder of their own
# executable, so the executables and the data live together in one program
# folder, and bin/ only holds relative links into it (the programs resolve
# the link before looking for their data).

include(GNUInstallDirs)

set(VANTREL_INSTALL_PROGDIR "lib/vantrel" CACHE STRING
  "Program folder for the executables and their data, relative to the prefix")
set(VANTREL_APP_ID "org.vantrel.Vantrel")

install(TARGETS vantrel vantrel-cli vantrel-cli-sound
  RUNTIME DESTINATION ${VANTREL_INSTALL_PROGDIR})
install(FILES ${VANTREL_DATA_FILES}
  DESTINATION ${VANTREL_INSTALL_PROGDIR})

# The link text is computed here, once; the folder the links go into is only
# known at install time (DESTDIR, --prefix, CPack's staging folder).
file(RELATIVE_PATH _vantrel_link_dir_to_prog
  /vantrel-prefix/${CMAKE_INSTALL_BINDIR} /vantrel-prefix/${VANTREL_INSTALL_PROGDIR})
foreach(_program IN ITEMS vantrel vantrel-cli)
  install(CODE "
    set(_bindir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    set(_link \"\${_bindir}/${_program}\")
    # The manifest, like CMake's own entries, names the path without DESTDIR.
    set(_listed \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${_program}\")
    message(STATUS \"Installing: \${_link} -> ${_vantrel_link_dir_to_prog}/${_program}\")
    file(MAKE_DIRECTORY \"\${_bindir}\")
    file(REMOVE \"\${_link}\")
    file(CREATE_LINK \"${_vantrel_link_dir_to_prog}/${_program}\" \"\${_link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${_listed}\")
  ")
endforeach()

set(_vantrel_res ${PROJECT_SOURCE_DIR}/resources)
install(FILES ${_vantrel_res}/desktop/${VANTREL_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_vantrel_res}/desktop/${VANTREL_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(_size IN ITEMS 16 32 48 64 128 256)
  install(FILES ${_vantrel_res}/icons/${_size}x${_size}/vantrel.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
endforeach()
install(FILES ${_vantrel_res}/icons/vantrel.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The licence: GPL-3.0-or-later. Debian looks for the package's copyright
# file under the package's own name.
install(FILES ${_vantrel_res}/package/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantrel)

# --- Debian package (cpack -G DEB) -----------------------------------------
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VENDOR "Vantrel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Morse code learning tool (Simplified Chinese)")
set(CPACK_PACKAGE_DESCRIPTION
  "A desktop tool with a Simplified Chinese interface for learning and using\n\
Morse code: text and Morse code translation with custom dot, dash and\n\
separator symbols, Chinese characters and four-digit Chinese telegraph\n\
codes, four classical ciphers, receiving practice that keys Morse code\n\
as tones, and a training center that scores copy practice (Koch course,\n\
Farnsworth speeds) and charts progress. Includes the command-line front\n\
end vantrel-cli. Licence: GPL-3.0-or-later.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY vantrel)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(VANTREL_PACKAGE_MAINTAINER "Vantrel developers <vantrel@example.org>" CACHE STRING
  "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VANTREL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Shared libraries come from dpkg-shlibdeps. What it cannot see is loaded at
# run time: the Chinese faces the windows name (Song and Kai for the tool
# windows, Noto Sans CJK for the training window), Qt's own Chinese texts (the
# standard dialog buttons), the SQLite driver that keeps the training
# progress, and, as recommendations, the Wayland platform
# plugin, a PulseAudio-compatible sound server for the practice tones (Qt
# Multimedia plays through it), the GStreamer elements its media plugin loads
# and the Latin face that stands in for Tahoma.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-arphic-ukai, fonts-arphic-uming, fonts-noto-cjk, qt6-translations-l10n, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
  "fonts-wqy-microhei, fonts-dejavu-core, qt6-wayland, pulseaudio | pipewire-pulse, gstreamer1.0-plugins-base")

include(CPack)
