# The browser build (emcmake cmake ... -DKIVVO_WEB_DEPS=PREFIX; `make web`).
# The same engine and game sources as the desktop build; the libraries come
# from PREFIX (scripts/build-web-deps.sh), the platform layers that differ in
# a browser from engine/*/web/ and app/web/. Output in KIVVO_WEB_OUTPUT: the
# page (index.html), its two builds (index.js with threads, index-single.js
# without) and the packaged assets (assets.data).
set(KIVVO_WEB_DEPS "" CACHE PATH "Prefix of the libraries built by scripts/build-web-deps.sh")
if(NOT KIVVO_WEB_DEPS OR NOT EXISTS ${KIVVO_WEB_DEPS}/lib/libSDL2.a)
  message(FATAL_ERROR "KIVVO_WEB_DEPS must name the prefix of scripts/build-web-deps.sh (make web does it)")
endif()

# The page's files go to KIVVO_WEB_OUTPUT (default: the build folder).
set(KIVVO_WEB_OUTPUT ${CMAKE_BINARY_DIR} CACHE PATH "Folder of the page's files")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${KIVVO_WEB_OUTPUT})

# Two builds of the same sources. With threads, for a cross-origin isolated
# page: every object is built for shared memory. Without, for any page: the
# worker pools at 0 (engine/platform/Threads.h). Objects built for shared
# memory cannot be linked without threads (their thread-local variables have
# no home there), so the game is compiled once per build; the libraries of
# PREFIX (no thread-local variables) serve both. Coroutines hand over to each
# other through tail calls (symmetric transfer).
set(KIVVO_WEB_COMMON_FLAGS -msimd128 -mtail-call -fexceptions)
set(KIVVO_WEB_FLAGS -pthread ${KIVVO_WEB_COMMON_FLAGS})
add_compile_options(-Wall -Wextra -Wno-deprecated-experimental-coroutine)
add_compile_definitions(FMT_HEADER_ONLY=1)

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS engine/*.cpp)
# libcurl's client and the desktop's interface list give way to the browser's.
list(REMOVE_ITEM ENGINE_SOURCES ${CMAKE_SOURCE_DIR}/engine/net/HttpClient.cpp)
set(GAME_FOLDERS core input painting drawing gallery mascot parent services)
set(GAME_SOURCES)
foreach(folder ${GAME_FOLDERS})
  file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  list(APPEND GAME_SOURCES ${folder_sources})
endforeach()
file(GLOB APP_SOURCES CONFIGURE_DEPENDS app/*.cpp app/web/*.cpp)
list(REMOVE_ITEM APP_SOURCES ${CMAKE_SOURCE_DIR}/app/main.cpp)
file(GLOB_RECURSE APP_SCENE_SOURCES CONFIGURE_DEPENDS app/scenes/*.cpp)
set(WEB_LIBS SDL2_ttf SDL2_mixer SDL2 harfbuzz freetype spng z hwy)

# kivvo_engine${suffix} and kivvo_game${suffix} (objects), compiled with `flags`.
function(kivvo_web_objects suffix)
  set(flags ${ARGN})
  add_library(kivvo_engine${suffix} STATIC ${ENGINE_SOURCES})
  target_compile_options(kivvo_engine${suffix} PUBLIC ${flags})
  target_include_directories(kivvo_engine${suffix} PUBLIC ${CMAKE_SOURCE_DIR})
  target_include_directories(kivvo_engine${suffix} SYSTEM PUBLIC ${CMAKE_SOURCE_DIR}/cmake/web-include
    ${KIVVO_WEB_DEPS}/include ${KIVVO_WEB_DEPS}/include/SDL2 ${KIVVO_WEB_DEPS}/include/freetype2
    ${KIVVO_WEB_DEPS}/include/harfbuzz)
  target_compile_definitions(kivvo_engine${suffix} PUBLIC KIVVO_VERSION="${PROJECT_VERSION}")
  foreach(lib ${WEB_LIBS})
    target_link_libraries(kivvo_engine${suffix} PUBLIC ${KIVVO_WEB_DEPS}/lib/lib${lib}.a)
  endforeach()
  add_library(kivvo_game${suffix} OBJECT ${GAME_SOURCES} ${APP_SOURCES} ${APP_SCENE_SOURCES})
  target_link_libraries(kivvo_game${suffix} PUBLIC kivvo_engine${suffix})
  # The heavy headers are parsed once per build (most of its compile time otherwise).
  target_precompile_headers(kivvo_engine${suffix} PRIVATE ${KIVVO_WEB_PCH_HEADERS})
  target_precompile_headers(kivvo_game${suffix} REUSE_FROM kivvo_engine${suffix})
endfunction()
set(KIVVO_WEB_PCH_HEADERS <algorithm> <cstdint> <filesystem> <functional> <map> <memory> <string> <string_view>
    <vector> <SDL.h> <nlohmann/json.hpp> <spdlog/fmt/fmt.h>)
# The SIMD kernels include Highway's target pragmas, which want no header before them.
set_source_files_properties(engine/simd/PixelKernels.cpp PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
kivvo_web_objects("" ${KIVVO_WEB_FLAGS})
kivvo_web_objects("_single" ${KIVVO_WEB_COMMON_FLAGS})
# The assets are packaged under /assets; the data folder is /data, kept in IndexedDB.
set_property(SOURCE engine/storage/Paths.cpp APPEND PROPERTY COMPILE_DEFINITIONS KIVVO_ASSETS_FROM_BIN="/assets")

# One package of the assets (assets.data) that both builds load.
file(GLOB_RECURSE ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(ASSETS_JS ${CMAKE_BINARY_DIR}/assets-package.js)
add_custom_command(OUTPUT ${KIVVO_WEB_OUTPUT}/assets.data ${ASSETS_JS}
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
    python3 ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${KIVVO_WEB_OUTPUT}/assets.data
    --preload ${CMAKE_SOURCE_DIR}/assets@/assets --js-output=${ASSETS_JS} --no-node
  DEPENDS ${ASSET_FILES} VERBATIM)
add_custom_target(kivvo_assets DEPENDS ${KIVVO_WEB_OUTPUT}/assets.data ${ASSETS_JS})
# The page: it loads the threaded build where the browser allows shared memory.
add_custom_command(OUTPUT ${KIVVO_WEB_OUTPUT}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/app/web/shell.html ${KIVVO_WEB_OUTPUT}/index.html
  DEPENDS ${CMAKE_SOURCE_DIR}/app/web/shell.html VERBATIM)
add_custom_target(kivvo_page ALL DEPENDS ${KIVVO_WEB_OUTPUT}/index.html)

set(WEB_LINK_OPTIONS
  "SHELL:--pre-js ${ASSETS_JS}"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/app/web/library_kivvo.js"
  # htons and ntohs: the socket calls of Emscripten 3.1.6 need them kept.
  -lidbfs.js -sFETCH=1 -sFORCE_FILESYSTEM=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=256MB -sMAXIMUM_MEMORY=2GB -sTOTAL_STACK=1MB
  -sEXIT_RUNTIME=0 -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS,HEAP8
  -sEXPORTED_FUNCTIONS=_main,_htons,_ntohs,_kivvo_web_run_script,_kivvo_web_script_state,_kivvo_web_frame_stats,_kivvo_web_describe,_kivvo_web_frame_stats_reset,_kivvo_web_request_sync,_kivvo_web_storage_idle,_kivvo_web_storage_synced,_kivvo_web_share_done,_kivvo_web_tap_point)

# index.js, .wasm, .worker.js: threads.
add_executable(kivvo $<TARGET_OBJECTS:kivvo_game>)
target_link_libraries(kivvo PRIVATE kivvo_engine)
set_target_properties(kivvo PROPERTIES OUTPUT_NAME index SUFFIX ".js")
target_link_options(kivvo PRIVATE ${KIVVO_WEB_FLAGS} ${WEB_LINK_OPTIONS}
  -sPTHREAD_POOL_SIZE=12 -sDEFAULT_PTHREAD_STACK_SIZE=512KB -sENVIRONMENT=web,worker)

# index-single.js, .wasm: no threads (app/web/single/ has what the
# libraries' thread code still names).
add_executable(kivvo_single $<TARGET_OBJECTS:kivvo_game_single> ${CMAKE_SOURCE_DIR}/app/web/single/ThreadlessStubs.cpp)
target_link_libraries(kivvo_single PRIVATE kivvo_engine_single)
set_target_properties(kivvo_single PROPERTIES OUTPUT_NAME index-single SUFFIX ".js")
target_link_options(kivvo_single PRIVATE ${KIVVO_WEB_COMMON_FLAGS} ${WEB_LINK_OPTIONS} -sENVIRONMENT=web)
foreach(target kivvo kivvo_single)
  add_dependencies(${target} kivvo_assets)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ASSETS_JS} ${CMAKE_SOURCE_DIR}/app/web/library_kivvo.js)
endforeach()
