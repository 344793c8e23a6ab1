# The game's libraries, one recipe for the desktop build (CMakeLists.txt) and the browser build
# (cmake/Web.cmake). Before including it, the caller sets
#   BRIMVEX_CORE_LIBS      what the platform without its SDL back end links (the store, the atlas reader...)
#   BRIMVEX_BACKEND_LIBS   what the SDL back end links (window, renderer, mixer, text raster)
#   BRIMVEX_BACKEND_EXCLUDE  a regular expression of platform sources this build leaves out
#   BRIMVEX_GAME_EXCLUDE     the same for game sources
#
# From the bottom up, each linking only those below it:
#   brimvex_platform_core  the platform without SDL's window, audio or text: display list, UI kit, assets,
#                          store, services (picture decoding uses SDL2_image on surfaces, no video)
#   brimvex_round          what plays a round: the mode, its figures, balls and spikes, the level
#                          configuration, the frame scheduler, the sound manager
#   brimvex_replay         the record, its file, the store, the recorder, the steering, the check
#   brimvex_platform       the SDL back end: window, event pump, renderer, mixer, fonts, device info
#   brimvex_game           the controller, its screens and the program's commands
# A program that verifies records (and the server) links brimvex_replay and brimvex_round only.

file(GLOB_RECURSE BRIMVEX_ALL_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/*.cpp)
set(BRIMVEX_BACKEND_REGEX
  "/src/platform/(sdl|web|video)/|/src/platform/audio/Mixer|/src/platform/services/DeviceInfo\\.|/src/platform/net/Curl")
set(BRIMVEX_CORE_SOURCES ${BRIMVEX_ALL_PLATFORM_SOURCES})
list(FILTER BRIMVEX_CORE_SOURCES EXCLUDE REGEX "${BRIMVEX_BACKEND_REGEX}")
set(BRIMVEX_BACKEND_SOURCES ${BRIMVEX_ALL_PLATFORM_SOURCES})
list(FILTER BRIMVEX_BACKEND_SOURCES INCLUDE REGEX "${BRIMVEX_BACKEND_REGEX}")
list(FILTER BRIMVEX_BACKEND_SOURCES EXCLUDE REGEX "${BRIMVEX_BACKEND_EXCLUDE}|/MixerOutput\\.cpp$")

add_library(brimvex_platform_core STATIC ${BRIMVEX_CORE_SOURCES})
target_include_directories(brimvex_platform_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(brimvex_platform_core PUBLIC ${BRIMVEX_CORE_LIBS})

# The round: its folders, and the few classes of the game layer it stands on.
file(GLOB_RECURSE BRIMVEX_ROUND_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/spikes/mode/*.cpp ${CMAKE_SOURCE_DIR}/src/spikes/parser/*.cpp
  ${CMAKE_SOURCE_DIR}/src/utils/sound/*.cpp)
foreach(name app/Bot app/Constants app/GlobalProfile spikes/CoinManager spikes/Config spikes/GamePool
    spikes/RandomSource spikes/Resources spikes/Sounds spikes/TextTables spikes/TextUtils spikes/Utils
    utils/EnterFrameManager utils/FPSHandler utils/FrameAnimation utils/LayoutHelper utils/ResourseBundle)
  list(APPEND BRIMVEX_ROUND_SOURCES ${CMAKE_SOURCE_DIR}/src/${name}.cpp)
endforeach()
add_library(brimvex_round STATIC ${BRIMVEX_ROUND_SOURCES})
target_link_libraries(brimvex_round PUBLIC brimvex_platform_core)
target_compile_definitions(brimvex_round PUBLIC BRIMVEX_VERSION="${PROJECT_VERSION}")

file(GLOB BRIMVEX_REPLAY_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/replay/*.cpp)
add_library(brimvex_replay STATIC ${BRIMVEX_REPLAY_SOURCES})
target_link_libraries(brimvex_replay PUBLIC brimvex_round)

add_library(brimvex_platform STATIC ${BRIMVEX_BACKEND_SOURCES})
target_link_libraries(brimvex_platform PUBLIC brimvex_platform_core ${BRIMVEX_BACKEND_LIBS})
# Compiled into every program that links the back end, not archived: it offers the mixer as the audio
# output from a static initialiser, which an archive would leave out.
target_sources(brimvex_platform INTERFACE ${CMAKE_SOURCE_DIR}/src/platform/audio/MixerOutput.cpp)

file(GLOB_RECURSE BRIMVEX_GAME_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/app/*.cpp ${CMAKE_SOURCE_DIR}/src/spikes/*.cpp ${CMAKE_SOURCE_DIR}/src/utils/*.cpp)
list(REMOVE_ITEM BRIMVEX_GAME_SOURCES ${BRIMVEX_ROUND_SOURCES})
if(BRIMVEX_GAME_EXCLUDE)
  list(FILTER BRIMVEX_GAME_SOURCES EXCLUDE REGEX "${BRIMVEX_GAME_EXCLUDE}")
endif()
add_library(brimvex_game STATIC ${BRIMVEX_GAME_SOURCES})
target_link_libraries(brimvex_game PUBLIC brimvex_replay brimvex_round brimvex_platform)

# The commit the build comes from, for `brimvex --version`; -DBRIMVEX_COMMIT=... names it for a tree
# that is not a repository. The header is checked at every build and rewritten only when it changes.
set(BRIMVEX_COMMIT "" CACHE STRING "Commit to report in --version (empty: ask git)")
set(BRIMVEX_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
add_custom_target(brimvex_commit
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${BRIMVEX_GENERATED_DIR}/BuildCommit.h
          -DCOMMIT=${BRIMVEX_COMMIT} -P ${CMAKE_SOURCE_DIR}/cmake/WriteBuildCommit.cmake
  BYPRODUCTS ${BRIMVEX_GENERATED_DIR}/BuildCommit.h
  VERBATIM)
add_dependencies(brimvex_game brimvex_commit)
target_include_directories(brimvex_game PRIVATE ${BRIMVEX_GENERATED_DIR})

add_executable(brimvex ${CMAKE_SOURCE_DIR}/src/main.cpp)
target_link_libraries(brimvex PRIVATE brimvex_game)
set_target_properties(brimvex PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
