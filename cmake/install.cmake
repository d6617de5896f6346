# What `cmake --install` and `cpack -G DEB` deliver: the four programs in
# bin/, a manual page for each, written by help2man from the program's own
# --help and --version (so the page says what the program says), and in
# share/doc/velta the users' documents (playing, capturing, the tools, the
# command line, the show and texture languages), the examples, the
# copyright and the changelog. The show finds its music through --music FILE
# or in the working directory, so nothing else is installed.
include(GNUInstallDirs)
find_program(GZIP gzip REQUIRED)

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
    set(page ${PROJECT_BINARY_DIR}/man/${program}.1.gz)
    # gzip -n: no name or time stamp, so the same page gives the same bytes.
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
      COMMAND ${HELP2MAN} --no-info --section=1 "--name=${VELTA_MAN_NAME_${program}}"
              --output=${PROJECT_BINARY_DIR}/man/${program}.1 $<TARGET_FILE:${program}>
      COMMAND ${GZIP} -9nf ${PROJECT_BINARY_DIR}/man/${program}.1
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

# The documents for those who watch and make shows; the developers' ones
# (architecture, installing) stay with the source.
set(VELTA_USER_DOCS playing.md web.md capture.md tools.md command-line.md show-language.md texture-language.md
    blend-modes.jpg)
list(TRANSFORM VELTA_USER_DOCS PREPEND ${PROJECT_SOURCE_DIR}/docs/)
install(FILES ${VELTA_USER_DOCS} ${PROJECT_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
set(changelog ${PROJECT_BINARY_DIR}/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/cmake/debian/changelog > ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog
  COMMENT "Debian changelog")
add_custom_target(velta_changelog ALL DEPENDS ${changelog})
install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
include(${CMAKE_CURRENT_LIST_DIR}/desktop.cmake)

# The package as lintian wants it: stripped programs, the documents above, a
# real maintainer address, a section that fits and a description wrapped to
# lines of at most 80 characters.
set(CPACK_PACKAGE_NAME velta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_STRIP_FILES ON)
set(VELTA_PACKAGE_MAINTAINER "velta maintainers <maintainers@users.noreply.c-seed-0508b838.example>"
    CACHE STRING "The Debian package's maintainer, NAME <ADDRESS>")
set(CPACK_PACKAGE_CONTACT "${VELTA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time audiovisual show and its picture tools")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "velta plays a 46-second sequence of animated, textured OpenGL graphics\n"
    "in time with an MP3 soundtrack, or renders it to a video or PNG frames.\n"
    "velta-texgen runs texture programs written in velta's texture language,\n"
    "velta-vqpack packs pictures into the show's vector-quantised form and\n"
    "velta-picgen draws the sources of its built-in pictures.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Shared libraries from dpkg-shlibdeps. What is only opened at run time is
# listed: SDL loads the GL (GLX) and EGL libraries itself, Mesa's drivers
# render without a GPU, and the texture programs' fonts are files of these
# packages (texgen/FontFiles.cpp). ffmpeg is only needed for video capture.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgl1-mesa-dri, libegl-mesa0, fonts-liberation2, fonts-urw-base35, fonts-wine")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ffmpeg")
include(CPack)

# The web version with the programs, when asked for (-DVELTA_WEB_PAGE=build/web/page,
# made by scripts/web-build; `cmake --install build/web` installs it alone).
set(VELTA_WEB_PAGE "" CACHE PATH "A built web version to install under share/velta/web too")
install(CODE "if(NOT \"${VELTA_WEB_PAGE}\" STREQUAL \"\" AND EXISTS \"${VELTA_WEB_PAGE}/velta.wasm\")
  file(INSTALL \"${VELTA_WEB_PAGE}/\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/velta/web\" PATTERN tundrawaves.mp3 EXCLUDE)
endif()")
