# Sourced by the browser build: what Debian's emscripten needs to run offline.
# Its JavaScript optimiser loads acorn from Debian's shared Node module folder.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# The system Chromium drives the browser tests; puppeteer must never fetch a browser of its own.
export PUPPETEER_SKIP_DOWNLOAD=1
export PUPPETEER_EXECUTABLE_PATH="${PUPPETEER_EXECUTABLE_PATH:-/usr/bin/chromium}"
# Flags every browser compile shares. FETCH_SUPPORT_INDEXEDDB=0: with it, start-up waits for an
# IndexedDB that headless Chromium's virtual time never opens, and main never runs.
# page.js reaches the file system, IndexedDB behind it and the run dependencies through Module.
BRICKBOX_WEB_LINK_FLAGS="-sENVIRONMENT=web -sALLOW_MEMORY_GROWTH -sFETCH -sFETCH_SUPPORT_INDEXEDDB=0 -lidbfs.js"
BRICKBOX_WEB_LINK_FLAGS="$BRICKBOX_WEB_LINK_FLAGS -sFORCE_FILESYSTEM"
BRICKBOX_WEB_LINK_FLAGS="$BRICKBOX_WEB_LINK_FLAGS -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,addRunDependency,removeRunDependency"
export BRICKBOX_WEB_LINK_FLAGS
