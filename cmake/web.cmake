# The web build: the same libraries compiled by emscripten, with the browser's
# stand-in in compat/ (compat/web/) and the GL 1.1 library over WebGL (webgl/).
# Configure with scripts/web-build (emcmake cmake -S . -B build/web ...).
# FreeType, zlib and libpng come from VELTA_WEB_DEPS, built by scripts/web-deps.
set(VELTA_WEB_DEPS "" CACHE PATH "Prefix of the web build's FreeType, zlib and libpng (scripts/web-deps)")
if(NOT VELTA_WEB_DEPS OR NOT EXISTS ${VELTA_WEB_DEPS}/lib/libfreetype.a)
  message(FATAL_ERROR "VELTA_WEB_DEPS must name the folder scripts/web-deps prints")
endif()

# Helpers run at build time (the built-in programs' assembler) are compiled
# for node too and read the real files.
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch)

add_library(velta_web_zlib INTERFACE)
target_include_directories(velta_web_zlib SYSTEM INTERFACE ${VELTA_WEB_DEPS}/include)
target_link_libraries(velta_web_zlib INTERFACE ${VELTA_WEB_DEPS}/lib/libz.a)
add_library(PkgConfig::FREETYPE INTERFACE IMPORTED)
target_include_directories(PkgConfig::FREETYPE SYSTEM INTERFACE ${VELTA_WEB_DEPS}/include/freetype2)
target_link_libraries(PkgConfig::FREETYPE INTERFACE ${VELTA_WEB_DEPS}/lib/libfreetype.a velta_web_zlib)
add_library(PkgConfig::PNG INTERFACE IMPORTED)
target_link_libraries(PkgConfig::PNG INTERFACE ${VELTA_WEB_DEPS}/lib/libpng.a velta_web_zlib)
# GL comes from webgl/ (linked by compat); the headers are the sysroot's.
add_library(OpenGL::GL INTERFACE IMPORTED)
add_library(OpenGL::GLU INTERFACE IMPORTED)

# No threads (no special server headers needed), no exceptions.
add_compile_options(-fno-exceptions "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/web-bit-cast.h")

if(EXISTS ${PROJECT_SOURCE_DIR}/webgl/CMakeLists.txt)
  add_subdirectory(webgl)
endif()
add_subdirectory(signals)
add_subdirectory(compat)
add_subdirectory(anim)
add_subdirectory(image)
add_subdirectory(layers)
add_subdirectory(texgen)
add_subdirectory(programs)
add_subdirectory(show)
add_subdirectory(platform)
add_subdirectory(tools/cli)
add_subdirectory(tools/pngio EXCLUDE_FROM_ALL)
add_subdirectory(tools/vqpack EXCLUDE_FROM_ALL)
add_subdirectory(capture EXCLUDE_FROM_ALL)
add_subdirectory(app)
target_link_options(velta-embed-programs PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1)
# velta-texgen for node (node --no-experimental-fetch build/web/velta-texgen.js):
# the generator as the page runs it, for comparing its pictures with the
# native program's.
add_subdirectory(tools/texgen)
target_link_options(velta-texgen PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)
add_subdirectory(web)

# cmake --install build/web puts the page where the native install puts it.
install(DIRECTORY ${PROJECT_BINARY_DIR}/page/ DESTINATION share/velta/web PATTERN tundrawaves.mp3 EXCLUDE)
