# What a desktop expects of an installed program: a desktop entry (the show,
# asking its question, and an action that starts it in a window), AppStream
# metainfo for software centres, and the icon at the usual sizes (made from
# the show's own title card by scripts/make-icons, committed in
# desktop/icons). All three are named by the application's id.
set(VELTA_APP_ID org.velta.velta CACHE STRING "The reverse-DNS id of velta's desktop entry, metainfo and icon")
set(VELTA_HOMEPAGE "https://velta.example" CACHE STRING "velta's home page, where the metainfo's screenshot is found")

set(desktopDir ${PROJECT_BINARY_DIR}/desktop)
configure_file(${PROJECT_SOURCE_DIR}/desktop/velta.desktop.in ${desktopDir}/${VELTA_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/desktop/velta.metainfo.xml.in ${desktopDir}/${VELTA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${desktopDir}/${VELTA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktopDir}/${VELTA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/desktop/icons/${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${VELTA_APP_ID}.png)
endforeach()
