// The software renderer draws the same pixels natively and in WebAssembly: one scene, both builds.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
// The renderer and the little it needs of the engine; nothing of SDL.
const SOURCES = ['engine/src/soft/SoftwareGraphics.cpp', 'engine/src/soft/SoftwareText.cpp', 'engine/src/soft/RgbaImage.cpp',
  'engine/src/assets/FileUtils.cpp', 'engine/src/render/ScreenshotFile.cpp', 'engine/src/core/Log.cpp', 'engine/src/jni/Utf16.cpp', 'tests/web/fixture/soft_canvas.cpp']
  .map((s) => path.join(root, s));

test('a scene drawn natively and in WebAssembly gives the same canvas and the same PNG', () => {
  const out = mkdtempSync(path.join(tmpdir(), 'brickbox-soft-canvas-'));
  try {
    // Header-only libraries are reached the way em++ can: its own sysroot holds no Debian headers.
    const include = path.join(out, 'include');
    execFileSync('sh', ['-c', `mkdir -p "${include}" && ln -s /usr/include/stb "${include}/stb"`]);
    const common = ['-std=c++20', '-O2', '-ffp-contract=off', '-Wall', '-Wextra', '-Werror', `-I${root}`, `-I${root}/engine/include`, `-I${root}/engine/src`, '-isystem', include, ...SOURCES];
    execFileSync('g++', [...common, '-o', path.join(out, 'native')]);
    execFileSync('sh', ['-c', `. "${root}/web/build-env.sh" && em++ "$@"`, 'em++', ...common, '-sSINGLE_FILE', '-sNODERAWFS',
      '-sALLOW_MEMORY_GROWTH', '-sENVIRONMENT=node', '-o', path.join(out, 'wasm.js')]);
    const resources = path.join(root, 'resources');
    const native = execFileSync(path.join(out, 'native'), [resources]).toString();
    const wasm = execFileSync('node', [path.join(out, 'wasm.js'), resources]).toString();
    assert.match(native, /^canvas [0-9a-f]{16} png [0-9a-f]{16}\n$/);
    assert.equal(wasm, native);
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
});
