# The browser build (emcmake cmake ... -DKIVVO_WEB_DEPS=PREFIX; `make web`).
# The same engine and game sources as the desktop build; the libraries come
# from PREFIX (scripts/build-web-deps.sh), the platform layers that differ in
# a browser from engine/*/web/ and app/web/. Output: kivvo.html, .js, .wasm,
# .data (the packaged assets) in the build folder.
set(KIVVO_WEB_DEPS "" CACHE PATH "Prefix of the libraries built by scripts/build-web-deps.sh")
if(NOT KIVVO_WEB_DEPS OR NOT EXISTS ${KIVVO_WEB_DEPS}/lib/libSDL2.a)
  message(FATAL_ERROR "KIVVO_WEB_DEPS must name the prefix of scripts/build-web-deps.sh (make web does it)")
endif()

# The page's files go to KIVVO_WEB_OUTPUT (default: the build folder).
set(KIVVO_WEB_OUTPUT ${CMAKE_BINARY_DIR} CACHE PATH "Folder of the page's files")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${KIVVO_WEB_OUTPUT})

# Threads share the page's memory: every object is built for shared memory,
# coroutines hand over to each other through tail calls (symmetric transfer),
# the page needs cross-origin isolation (scripts/serve-web.py sends it).
set(KIVVO_WEB_FLAGS -pthread -msimd128 -mtail-call -fexceptions)
add_compile_options(-Wall -Wextra -Wno-deprecated-experimental-coroutine ${KIVVO_WEB_FLAGS})
add_compile_definitions(FMT_HEADER_ONLY=1)

file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS engine/*.cpp)
# libcurl's client and the desktop's interface list give way to the browser's.
list(REMOVE_ITEM ENGINE_SOURCES ${CMAKE_SOURCE_DIR}/engine/net/HttpClient.cpp)
add_library(kivvo_engine STATIC ${ENGINE_SOURCES})
target_include_directories(kivvo_engine PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(kivvo_engine SYSTEM PUBLIC ${CMAKE_SOURCE_DIR}/cmake/web-include ${KIVVO_WEB_DEPS}/include ${KIVVO_WEB_DEPS}/include/SDL2
  ${KIVVO_WEB_DEPS}/include/freetype2 ${KIVVO_WEB_DEPS}/include/harfbuzz)
target_compile_definitions(kivvo_engine PUBLIC KIVVO_VERSION="${PROJECT_VERSION}")
set(WEB_LIBS SDL2_ttf SDL2_mixer SDL2 harfbuzz freetype spng z hwy)
foreach(lib ${WEB_LIBS})
  target_link_libraries(kivvo_engine PUBLIC ${KIVVO_WEB_DEPS}/lib/lib${lib}.a)
endforeach()

set(GAME_FOLDERS core input painting drawing gallery mascot parent services)
set(GAME_SOURCES)
foreach(folder ${GAME_FOLDERS})
  file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  list(APPEND GAME_SOURCES ${folder_sources})
endforeach()
file(GLOB APP_SOURCES CONFIGURE_DEPENDS app/*.cpp app/web/*.cpp)
list(REMOVE_ITEM APP_SOURCES ${CMAKE_SOURCE_DIR}/app/main.cpp)
file(GLOB_RECURSE APP_SCENE_SOURCES CONFIGURE_DEPENDS app/scenes/*.cpp)
add_executable(kivvo ${GAME_SOURCES} ${APP_SOURCES} ${APP_SCENE_SOURCES})
target_link_libraries(kivvo PRIVATE kivvo_engine)
# The page is the folder's index: index.html, .js, .wasm, .data, .worker.js.
set_target_properties(kivvo PROPERTIES OUTPUT_NAME index SUFFIX ".html")
# The assets are packaged under /assets; the data folder is /data, kept in IndexedDB.
set_property(SOURCE engine/storage/Paths.cpp APPEND PROPERTY COMPILE_DEFINITIONS KIVVO_ASSETS_FROM_BIN="/assets")
target_link_options(kivvo PRIVATE ${KIVVO_WEB_FLAGS}
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/app/web/shell.html"
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/app/web/library_kivvo.js"
  # htons and ntohs: the socket calls of Emscripten 3.1.6 need them kept.
  -lidbfs.js -sFETCH=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=256MB -sMAXIMUM_MEMORY=2GB
  -sPTHREAD_POOL_SIZE=12 -sTOTAL_STACK=1MB -sDEFAULT_PTHREAD_STACK_SIZE=512KB
  -sMINIFY_HTML=0 -sEXIT_RUNTIME=0 -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS,HEAP8
  -sEXPORTED_FUNCTIONS=_main,_htons,_ntohs,_kivvo_web_run_script,_kivvo_web_script_state,_kivvo_web_frame_stats,_kivvo_web_describe,_kivvo_web_frame_stats_reset,_kivvo_web_request_sync,_kivvo_web_storage_idle,_kivvo_web_storage_synced,_kivvo_web_share_done
  -sENVIRONMENT=web,worker)
set_property(TARGET kivvo APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/web/shell.html ${CMAKE_SOURCE_DIR}/app/web/library_kivvo.js)
