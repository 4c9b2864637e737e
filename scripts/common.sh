# Sourced by every script here. JOBS: the parallel jobs of every build and test run (default: every core),
# e.g. `JOBS=2 scripts/test.sh`.
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
export JOBS

# Configures a build quietly; when that fails, its whole output is shown. CMAKE may name a wrapper
# (the browser build's "emcmake cmake").
configure() {
  # shellcheck disable=SC2086
  if ! CONFIGURE_OUTPUT=$(${CMAKE:-cmake} "$@" 2>&1); then
    printf '%s\n' "$CONFIGURE_OUTPUT" >&2
    echo "configuring failed: ${CMAKE:-cmake} $*" >&2
    exit 1
  fi
}
