# What `cmake --install` and `cpack -G DEB` deliver: the four programs in
# bin/ and a manual page for each, written by help2man from the program's own
# --help and --version (so the page says what the program says). The show
# finds its music through --music FILE or in the working directory, so
# nothing else is installed.
include(GNUInstallDirs)

set(VELTA_PROGRAMS velta velta-texgen velta-vqpack velta-picgen)
install(TARGETS ${VELTA_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(VELTA_MAN_NAME_velta "a real-time audiovisual show")
set(VELTA_MAN_NAME_velta-texgen "run a velta texture program")
set(VELTA_MAN_NAME_velta-vqpack "pack a picture into velta's vector-quantised form")
set(VELTA_MAN_NAME_velta-picgen "draw the sources of velta's built-in pictures")

find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(pages)
  foreach(program ${VELTA_PROGRAMS})
    set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND ${HELP2MAN} --no-info --section=1 "--name=${VELTA_MAN_NAME_${program}}" --output=${page}
              $<TARGET_FILE:${program}>
      DEPENDS ${program}
      COMMENT "Manual page of ${program}"
      VERBATIM)
    list(APPEND pages ${page})
  endforeach()
  add_custom_target(velta_man_pages ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man not found: no manual pages (scripts/setup installs it)")
endif()

set(CPACK_PACKAGE_NAME velta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "velta developers <velta@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time audiovisual show and its picture tools")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "velta plays a 46-second sequence of animated, textured OpenGL graphics in time with an MP3 soundtrack, "
    "or renders it to a video or PNG frames. velta-texgen, velta-vqpack and velta-picgen make and pack its pictures.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Shared libraries from dpkg-shlibdeps. What is only opened at run time is
# listed: SDL loads the GL (GLX) and EGL libraries itself, Mesa's drivers
# render without a GPU, and the texture programs' fonts are files of these
# packages (texgen/FontFiles.cpp). ffmpeg is only needed for video capture.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgl1-mesa-dri, libegl-mesa0, fonts-liberation2, fonts-urw-base35, fonts-wine")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ffmpeg")
include(CPack)
