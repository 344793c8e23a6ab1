# The browser build, configured with emcmake: the same game compiled to WebAssembly and linked against the
# static libraries that scripts/bootstrap-web built into BRIMVEX_WEB_PREFIX. The game's data comes from a
# desktop build folder (BRIMVEX_WEB_RES: its res/, where the generator drew the pictures and sounds),
# trimmed for the page by scripts/web-data. The output is a static folder: the page (index.html and its
# scripts), brimvex.js, brimvex.wasm, brimvex.data, the files fetched later in lazy/, build.json, the
# service worker and the web-app manifest, each with its .gz and .br copies.

set(BRIMVEX_WEB_PREFIX "$ENV{HOME}/.cache/brimvex-web/prefix" CACHE PATH "Libraries built by scripts/bootstrap-web")
set(BRIMVEX_WEB_RES "" CACHE PATH "A desktop build's res/ folder")
if(NOT EXISTS ${BRIMVEX_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "no browser libraries in ${BRIMVEX_WEB_PREFIX}: run scripts/bootstrap-web")
endif()
if(NOT EXISTS ${BRIMVEX_WEB_RES}/config.xml)
  message(FATAL_ERROR "BRIMVEX_WEB_RES (${BRIMVEX_WEB_RES}) is not a desktop build's res/ folder")
endif()

add_compile_options(-Wall -Wextra -Wpedantic -fexceptions
  "SHELL:$<$<COMPILE_LANGUAGE:CXX>:-include ${CMAKE_SOURCE_DIR}/src/platform/web/FloatCharconv.h>")

# One imported target for each library, in link order (SDL2_ttf needs HarfBuzz and FreeType, everything SDL2).
set(web_link_order SDL2_ttf harfbuzz freetype SDL2_image SDL2_mixer SDL2 png16 sqlite3 pugixml z)
foreach(lib ${web_link_order})
  add_library(web::${lib} STATIC IMPORTED)
  set_target_properties(web::${lib} PROPERTIES IMPORTED_LOCATION ${BRIMVEX_WEB_PREFIX}/lib/lib${lib}.a)
endforeach()
add_library(brimvex_web_libs INTERFACE)
target_include_directories(brimvex_web_libs INTERFACE ${BRIMVEX_WEB_PREFIX}/include ${BRIMVEX_WEB_PREFIX}/include/SDL2)
foreach(lib ${web_link_order})
  target_link_libraries(brimvex_web_libs INTERFACE web::${lib})
endforeach()

# A page cannot write a video file: the replay clip export (FFmpeg) stays out of the browser build, and
# libcurl with it (the page's requests go through the browser's Fetch API, platform/web/FetchHttpClient.cpp).
set(BRIMVEX_CORE_LIBS brimvex_web_libs)
set(BRIMVEX_BACKEND_LIBS brimvex_web_libs)
set(BRIMVEX_BACKEND_EXCLUDE "/src/platform/video/|/src/platform/net/Curl")
set(BRIMVEX_GAME_EXCLUDE "/src/app/clip/")
include(${CMAKE_SOURCE_DIR}/cmake/Targets.cmake)
target_compile_definitions(brimvex_game PUBLIC BRIMVEX_NO_CLIPS=1)

# The page's data: the desktop's res/ with the fonts cut to the glyphs of the string tables and only the
# standard-resolution pictures; the backgrounds, the music and the start picture stay beside it in lazy/.
set(WEB_DATA_DIR ${CMAKE_BINARY_DIR}/data/res)
set(WEB_ON_DEMAND_DIR ${CMAKE_BINARY_DIR}/lazy/res)
set(WEB_DATA_STAMP ${CMAKE_BINARY_DIR}/data.stamp)
file(GLOB_RECURSE WEB_RES_INPUTS CONFIGURE_DEPENDS ${BRIMVEX_WEB_RES}/*)
add_custom_command(OUTPUT ${WEB_DATA_STAMP}
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-data ${BRIMVEX_WEB_RES} ${WEB_DATA_DIR} ${WEB_ON_DEMAND_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${WEB_DATA_STAMP}
  DEPENDS ${WEB_RES_INPUTS} ${CMAKE_SOURCE_DIR}/scripts/web-data
  COMMENT "Preparing the page's data"
  VERBATIM)
add_custom_target(brimvex_web_data DEPENDS ${WEB_DATA_STAMP})

set(WEB_SHELL_DIR ${CMAKE_SOURCE_DIR}/src/platform/web/page)
add_dependencies(brimvex brimvex_web_data)
set_target_properties(brimvex PROPERTIES SUFFIX ".js"
  LINK_DEPENDS "${WEB_DATA_STAMP};${WEB_SHELL_DIR}/pre.js;${CMAKE_SOURCE_DIR}/cmake/web/library-functions.json;${WEB_SHELL_DIR}/keyboard.js;\
${WEB_SHELL_DIR}/index.html;${WEB_SHELL_DIR}/texts.js;${WEB_SHELL_DIR}/loader.js;${WEB_SHELL_DIR}/start.js;${WEB_SHELL_DIR}/phone.js;\
${WEB_SHELL_DIR}/sw.js;${WEB_SHELL_DIR}/worklet-audio.js;${WEB_SHELL_DIR}/manifest.webmanifest;${CMAKE_SOURCE_DIR}/scripts/web-publish")
target_link_options(brimvex PRIVATE
  -fexceptions -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sMAX_WEBGL_VERSION=2
  # SDL's audio code calls these two helpers of the runtime, which are left out unless asked for.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web/library-functions.json
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXPORTED_RUNTIME_METHODS=[FS,callMain] -sMINIFY_HTML=0
  "SHELL:--pre-js ${WEB_SHELL_DIR}/pre.js" "SHELL:--pre-js ${WEB_SHELL_DIR}/worklet-audio.js"
  "SHELL:--pre-js ${WEB_SHELL_DIR}/keyboard.js"
  --preload-file ${WEB_DATA_DIR}@/res)
# The page around the game, then build.json, the service worker, the manifest and the compressed copies.
set(WEB_PAGE_FILES index.html texts.js loader.js phone.js start.js)
list(TRANSFORM WEB_PAGE_FILES PREPEND ${WEB_SHELL_DIR}/ OUTPUT_VARIABLE WEB_PAGE_PATHS)
add_custom_command(TARGET brimvex POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_PAGE_PATHS} ${CMAKE_BINARY_DIR}/
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-publish ${CMAKE_BINARY_DIR} ${WEB_SHELL_DIR} ${BRIMVEX_WEB_RES}/../icons
  VERBATIM)
