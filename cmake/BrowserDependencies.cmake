# The browser build (emcmake cmake): the page has no SDL, curl, SQLite, XML reader, JVM or threads, so
# their targets stand empty and the engine's browser/ sources take their users' place. RapidJSON and stb
# are header-only Debian packages, reached through a folder of their own so that the rest of
# /usr/include (glibc's headers) never meets the WebAssembly system headers.
set(BRICKBOX_WEB_HEADERS ${PROJECT_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${BRICKBOX_WEB_HEADERS})
foreach(library rapidjson stb)
  if(NOT EXISTS /usr/include/${library})
    message(FATAL_ERROR "/usr/include/${library} is missing: run scripts/deps.sh")
  endif()
  file(CREATE_LINK /usr/include/${library} ${BRICKBOX_WEB_HEADERS}/${library} SYMBOLIC)
endforeach()
set(RAPIDJSON_INCLUDE_DIR ${BRICKBOX_WEB_HEADERS})
foreach(stand_in PkgConfig::SDL2 PkgConfig::TINYXML2 CURL::libcurl SQLite::SQLite3 Threads::Threads)
  add_library(${stand_in} INTERFACE IMPORTED)
endforeach()
set(JNI_INCLUDE_DIRS "")
set(JAVA_JVM_LIBRARY "")
# RapidJSON 1.1's member iterators compare ambiguously under C++20's reversed operators in clang 14.
add_compile_options(-Wno-ambiguous-reversed-operator)
