# The program in the page: brickbox.js, brickbox.wasm and the resources as brickbox.data, beside the page
# (web/) in the build folder, which is then the whole site.
add_library(brickbox_app STATIC Options.cpp Script.cpp ScriptEncoding.cpp ScriptRunner.cpp Startup.cpp Dump.cpp)
target_link_libraries(brickbox_app PUBLIC brickbox_promo brickbox_console brickbox_platform engine)
brickbox_strict(brickbox_app)

add_executable(brickbox BrowserMain.cpp)
target_link_libraries(brickbox PRIVATE brickbox_app)
brickbox_strict(brickbox)
set_target_properties(brickbox PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
# No threads (they would need cross-origin isolation headers) and no ASYNCIFY: the page's timers run the
# frames. IndexedDB stays out of emscripten's fetch: under a headless browser's virtual time it never
# opens, and start-up would wait for it. page.js reaches the file system through Module.
target_link_options(brickbox PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH -sFORCE_FILESYSTEM -sEXIT_RUNTIME -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,addRunDependency,removeRunDependency
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/resources@/resources")
set_property(TARGET brickbox APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/resources)
foreach(page index.html host.js page.js)
  configure_file(${PROJECT_SOURCE_DIR}/web/${page} ${PROJECT_BINARY_DIR}/${page} COPYONLY)
endforeach()
