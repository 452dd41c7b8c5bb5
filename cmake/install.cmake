# What `cmake --install build --prefix P` (and `make install`) puts under the
# prefix; `DESTDIR=... cmake --install build` stages the same tree for a
# package. The programs find their resources from their own folder
# (bin/../share/korvane/resources), so the folders below are fixed and a
# prefix can be moved as a whole.
#
# A package's dependencies beyond what the programs link: the sound library
# libportaudio.so.2 (Debian's libportaudio2), loaded when a sound first
# plays, and the fonts of scripts/install-deps.sh's run list.
set(KORVANE_LINUX ${CMAKE_SOURCE_DIR}/resources/linux)

install(TARGETS korvane korvane-browser korvane-render korvane-edit RUNTIME DESTINATION bin)
install(TARGETS korvane-pdf-page RUNTIME DESTINATION libexec/korvane)
# The data files as shipped, without the desktop files that go elsewhere.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION share/korvane/resources
        PATTERN linux EXCLUDE)
install(FILES ${KORVANE_LINUX}/korvane-mime.xml DESTINATION share/mime/packages RENAME korvane.xml)
install(FILES ${KORVANE_LINUX}/org.korvane.Korvane.desktop ${KORVANE_LINUX}/org.korvane.KorvaneBrowser.desktop
        DESTINATION share/applications)
install(FILES ${KORVANE_LINUX}/org.korvane.Korvane.metainfo.xml ${KORVANE_LINUX}/org.korvane.KorvaneBrowser.metainfo.xml
        DESTINATION share/metainfo)
install(FILES ${KORVANE_LINUX}/org.korvane.Korvane.svg ${KORVANE_LINUX}/org.korvane.KorvaneBrowser.svg
        DESTINATION share/icons/hicolor/scalable/apps)
# The same icons drawn at the sizes of the hicolor theme, for desktops and
# panels that show no scalable icons.
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${KORVANE_LINUX}/icons/${size}x${size}/org.korvane.Korvane.png
                ${KORVANE_LINUX}/icons/${size}x${size}/org.korvane.KorvaneBrowser.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${KORVANE_LINUX}/application-x-korvane-document.svg DESTINATION share/icons/hicolor/scalable/mimetypes)
install(FILES ${CMAKE_SOURCE_DIR}/docs/man/korvane.1 ${CMAKE_SOURCE_DIR}/docs/man/korvane-browser.1
              ${CMAKE_SOURCE_DIR}/docs/man/korvane-render.1 ${CMAKE_SOURCE_DIR}/docs/man/korvane-edit.1
        DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/COPYING ${CMAKE_SOURCE_DIR}/NOTICE DESTINATION share/doc/korvane)

# The desktop's caches follow the files of a real install. A staged install
# (DESTDIR) leaves them to the package's own triggers: a cache written there
# would hold only this package's entries and overwrite the system's.
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    set(share "${CMAKE_INSTALL_PREFIX}/share")
    find_program(KORVANE_UPDATE_MIME update-mime-database)
    find_program(KORVANE_UPDATE_DESKTOP update-desktop-database)
    find_program(KORVANE_UPDATE_ICONS gtk-update-icon-cache)
    if(KORVANE_UPDATE_MIME)
      execute_process(COMMAND "${KORVANE_UPDATE_MIME}" "${share}/mime")
    endif()
    if(KORVANE_UPDATE_DESKTOP)
      execute_process(COMMAND "${KORVANE_UPDATE_DESKTOP}" "${share}/applications")
    endif()
    if(KORVANE_UPDATE_ICONS)
      execute_process(COMMAND "${KORVANE_UPDATE_ICONS}" -q -t "${share}/icons/hicolor")
    endif()
  endif()
]])
