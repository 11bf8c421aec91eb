# Third-party libraries, all from Debian packages (scripts/debian-packages.txt).
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(tsl-robin-map REQUIRED)
find_package(RapidJSON REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(pugixml REQUIRED)
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(OpenAL REQUIRED)
find_package(ALSA REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
# Image decoding: WebP, BMP (stb_image) and the ASTC block decoder.
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# Sound decoding (WAV, Ogg Vorbis, MP3) for the game's sound manager and music player.
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
find_package(astcenc REQUIRED CONFIG)
# OBJ model import (a shared library; the 3D model loader links it privately).
find_package(tinyobjloader REQUIRED CONFIG)
# FlatBuffers: the runtime headers and flatc, which generates the step tables' C++ at build time.
find_package(FlatBuffers REQUIRED CONFIG)
if(NOT TARGET flatbuffers::flatc)
  find_program(VANDREL_FLATC flatc REQUIRED)
  add_executable(flatbuffers::flatc IMPORTED)
  set_target_properties(flatbuffers::flatc PROPERTIES IMPORTED_LOCATION "${VANDREL_FLATC}")
endif()
find_package(GTest REQUIRED)
if(VANDREL_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

# RapidJSON's config exports only variables; wrap them in a target.
if(NOT TARGET RapidJSON::RapidJSON)
  add_library(RapidJSON::RapidJSON INTERFACE IMPORTED)
  set_target_properties(RapidJSON::RapidJSON PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${RAPIDJSON_INCLUDE_DIRS}")
endif()
# RapidJSON 1.1's member iterators compare only through their const form, which C++20's reversed
# comparisons make ambiguous to clang at every `!=` on them. clang reports it at the comparison in
# our code, where a pragma around the include does not reach, so every user of the library is told
# to let it be.
set_property(TARGET RapidJSON::RapidJSON APPEND PROPERTY INTERFACE_COMPILE_OPTIONS
  $<$<CXX_COMPILER_ID:Clang>:-Wno-ambiguous-reversed-operator>)

# FindOpenAL gives an imported target only in newer CMake releases.
if(NOT TARGET OpenAL::OpenAL)
  add_library(OpenAL::OpenAL INTERFACE IMPORTED)
  set_target_properties(OpenAL::OpenAL PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${OPENAL_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${OPENAL_LIBRARY}")
endif()
