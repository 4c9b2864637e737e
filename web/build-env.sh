# Sourced by the browser build: what Debian's emscripten needs to run offline.
# Its JavaScript optimiser loads acorn from Debian's shared Node module folder.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# The system Chromium drives the browser tests; puppeteer must never fetch a browser of its own.
export PUPPETEER_SKIP_DOWNLOAD=1
export PUPPETEER_EXECUTABLE_PATH="${PUPPETEER_EXECUTABLE_PATH:-/usr/bin/chromium}"
# Flags every browser compile shares. FETCH_SUPPORT_INDEXEDDB=0: with it, start-up waits for an
# IndexedDB that headless Chromium's virtual time never opens, and main never runs.
BRICKBOX_WEB_LINK_FLAGS="-sENVIRONMENT=web -sALLOW_MEMORY_GROWTH -sFETCH -sFETCH_SUPPORT_INDEXEDDB=0 -lidbfs.js"
export BRICKBOX_WEB_LINK_FLAGS
