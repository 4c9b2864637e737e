# The program in the page: brickbox.js, brickbox.wasm and the resources as brickbox.data, beside the page
# (web/) in the build folder, which is then the whole site.
add_library(brickbox_app STATIC ConsoleScreen.cpp GameApplication.cpp Options.cpp Script.cpp ScriptEncoding.cpp
            ScriptRunner.cpp SessionRecorder.cpp Startup.cpp Dump.cpp RecordingState.cpp
            DataFolderState.cpp)
target_include_directories(brickbox_app PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
target_link_libraries(brickbox_app PUBLIC brickbox_promo brickbox_games brickbox_console brickbox_platform engine
                      PRIVATE brickbox_settings)
brickbox_strict(brickbox_app)

add_executable(brickbox BrowserMain.cpp)
target_link_libraries(brickbox PRIVATE brickbox_app brickbox_settings)
brickbox_strict(brickbox)
set_target_properties(brickbox PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
# No threads (they would need cross-origin isolation headers) and no ASYNCIFY: the page's timers run the
# frames. IndexedDB stays out of emscripten's fetch: under a headless browser's virtual time it never
# opens, and start-up would wait for it. page.js reaches the file system through Module.
target_link_options(brickbox PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH -sFORCE_FILESYSTEM -sEXIT_RUNTIME -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,addRunDependency,removeRunDependency -sEXPORTED_FUNCTIONS=_main,_brickbox_stop_recording
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/resources@/resources")
set_property(TARGET brickbox APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/resources)
set(BRICKBOX_PAGE_FILES "")
foreach(page index.html host.js store.js loading.js sheet.js recording.js page.js manifest.webmanifest)
  configure_file(${PROJECT_SOURCE_DIR}/web/${page} ${PROJECT_BINARY_DIR}/${page} COPYONLY)
  list(APPEND BRICKBOX_PAGE_FILES ${PROJECT_BINARY_DIR}/${page})
endforeach()

# The web app's icons, from the desktop icon (the Debian Python, which has PIL, as the asset generator uses).
set(BRICKBOX_ICON_PYTHON /usr/bin/python3 CACHE FILEPATH "Python with PIL, for the web app's icons")
set(BRICKBOX_WEB_ICONS ${PROJECT_BINARY_DIR}/icon-192.png ${PROJECT_BINARY_DIR}/icon-512.png)
add_custom_command(OUTPUT ${BRICKBOX_WEB_ICONS}
  COMMAND ${BRICKBOX_ICON_PYTHON} ${PROJECT_SOURCE_DIR}/tools/web/icons.py ${PROJECT_SOURCE_DIR}/data/icons/hicolor/256x256/apps/brickbox.png
    ${PROJECT_BINARY_DIR} 192 512
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/web/icons.py ${PROJECT_SOURCE_DIR}/data/icons/hicolor/256x256/apps/brickbox.png VERBATIM)

# The service worker, its build id the hash of every file it caches: a new build is a new worker.
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/worker.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${PROJECT_BINARY_DIR} -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/worker.js
    -P ${PROJECT_SOURCE_DIR}/app/BrowserWorker.cmake
  DEPENDS brickbox ${BRICKBOX_PAGE_FILES} ${BRICKBOX_WEB_ICONS} ${PROJECT_SOURCE_DIR}/web/worker.js ${PROJECT_SOURCE_DIR}/app/BrowserWorker.cmake
    ${CMAKE_CURRENT_LIST_FILE}
  VERBATIM)
add_custom_target(brickbox_site ALL DEPENDS ${PROJECT_BINARY_DIR}/worker.js)
