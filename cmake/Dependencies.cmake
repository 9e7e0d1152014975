# Imported targets for every system library, so folders link "deps::name"
# and never repeat how a library is found.
find_package(PkgConfig REQUIRED)

function(_dep_pkg name module)
  pkg_check_modules(_${name} REQUIRED IMPORTED_TARGET GLOBAL ${module})
  add_library(deps::${name} ALIAS PkgConfig::_${name})
endfunction()

_dep_pkg(sdl2 sdl2)
_dep_pkg(sdl2_mixer SDL2_mixer)
_dep_pkg(sqlite sqlite3)
_dep_pkg(x11 x11)
_dep_pkg(gl gl)
_dep_pkg(freetype freetype2)
_dep_pkg(vorbisenc "vorbisenc;vorbis;ogg")
_dep_pkg(curl libcurl)
_dep_pkg(tinyxml tinyxml)
_dep_pkg(png libpng)
_dep_pkg(crypto libcrypto)
# Debian's cpp-httplib is a compiled library; its pkg-config defines must be
# used or its classes differ in layout from the library's.
_dep_pkg(httplib cpp-httplib)

# FreeImage ships no pkg-config file.
find_path(FREEIMAGE_INCLUDE_DIR FreeImage.h REQUIRED)
find_library(FREEIMAGE_LIBRARY freeimage REQUIRED)
add_library(deps::freeimage INTERFACE IMPORTED GLOBAL)
target_include_directories(deps::freeimage INTERFACE ${FREEIMAGE_INCLUDE_DIR})
target_link_libraries(deps::freeimage INTERFACE ${FREEIMAGE_LIBRARY})

find_package(wxWidgets REQUIRED COMPONENTS core base adv html)
add_library(deps::wx INTERFACE IMPORTED GLOBAL)
target_include_directories(deps::wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(deps::wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(deps::wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(deps::wx INTERFACE ${wxWidgets_LIBRARIES})

find_package(Threads REQUIRED)
add_library(deps::threads ALIAS Threads::Threads)

find_package(GTest REQUIRED)
find_package(benchmark QUIET)
