#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own, or the engine's private side.

Layers, each above those it links: engine < platform < console; the games and the start-up chain
(promo) both above the console and neither above the other; app above all. A file's layer is its top
folder's (a layer's public headers live in <layer>/include/<layer>/); tests/<folder> counts as the layer
its folder tests; tests/support/X counts as the lowest layer that reaches all X.h and X.cpp include.
fuzz/, bench/ and tests/startup drive the whole program.
Only the engine and its own tests may include the engine's private side (engine/src/).

    scripts/check_layers.py [ROOT]     check the tree at ROOT (default: this repository)
    scripts/check_layers.py --self-test plant upward includes in scratch trees and see each one caught
"""
import os
import re
import sys
import tempfile

# Each layer with the layers it links directly, lowest first.
LINKS = {"engine": [], "platform": ["engine"], "console": ["platform"], "games": ["console"], "promo": ["console"],
         "app": ["games", "promo"]}
LAYERS = list(LINKS)


def reached(layer):
    """The layer and every layer below it."""
    found = {layer}
    for below in LINKS[layer]:
        found |= reached(below)
    return found


REACH = {layer: reached(layer) for layer in LAYERS}
# The lowest layer that reaches both.
join = lambda a, b: next(layer for layer in LAYERS if {a, b} <= REACH[layer])
# Folders outside the layers, by the layer they stand in.
OTHER_FOLDERS = {"fuzz": "app", "bench": "app"}
# Test folders that are not named after their layer. The console's tests run it with its games; the
# browser's fixtures draw with the engine alone; the planted calls of tests/layers include nothing.
TEST_FOLDERS = {"console": "games", "jni": "platform", "web": "engine", "startup": "app", "fuzz": "app", "leaks": "app",
                "soak": "app", "layers": "engine"}
SUPPORT = "tests/support/"
PRIVATE = "engine/src/"
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def sources(root):
    for top in LAYERS + list(OTHER_FOLDERS) + ["tests"]:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, resolved(root, path, match.group(1))


def resolved(root, path, name):
    """The included file as a path from the root: beside the includer, or on one of the include roots
    (each layer's public folder, the engine's private side, and the folders outside the layers, which
    include their own headers by their path from the root), where it is first found."""
    for base in (os.path.dirname(path), *(f"{layer}/include" for layer in LAYERS), PRIVATE, ""):
        candidate = os.path.normpath(os.path.join(base, name)).replace(os.sep, "/")
        if not candidate.startswith("..") and os.path.exists(os.path.join(root, candidate)):
            return candidate
    return os.path.normpath(name).replace(os.sep, "/")


def folder_layer(path):
    """The layer of a file by where it lives; None outside the layers, "support" in tests/support."""
    parts = path.split("/")
    if parts[0] in LINKS:
        return parts[0]
    if parts[0] in OTHER_FOLDERS:
        return OTHER_FOLDERS[parts[0]]
    if parts[0] == "tests" and len(parts) > 2:
        if parts[1] == "support":
            return "support"
        return TEST_FOLDERS.get(parts[1], parts[1] if parts[1] in LINKS else "unknown")
    return None


def support_layers(root, files):
    """Each support unit (X.h with X.cpp) at the highest layer it includes, through other units too."""
    stem = lambda path: os.path.splitext(path)[0]
    needs = {}
    for path in files:
        if path.startswith(SUPPORT):
            needs.setdefault(stem(path), set()).update(name for _, name in includes(root, path))
    layers = {unit: "engine" for unit in needs}
    changed = True
    while changed:
        changed = False
        for unit, names in needs.items():
            for name in names:
                used = layers.get(stem(name)) if name.startswith(SUPPORT) else folder_layer(name)
                if used in LINKS and used not in REACH[layers[unit]]:
                    layers[unit] = join(layers[unit], used)
                    changed = True
    return {unit + os.path.splitext(path)[1]: layer for path in files if path.startswith(SUPPORT)
            for unit in [stem(path)] if unit in layers for layer in [layers[unit]]}


def faults(root):
    files = list(sources(root))
    support = support_layers(root, files)
    layer_of = lambda path: support.get(path, "engine") if path.startswith(SUPPORT) else folder_layer(path)
    found = []
    for path in files:
        own = layer_of(path)
        if own == "unknown":
            found.append(f"{path}: a test folder of no known layer (name it in check_layers.py)")
            continue
        engine_side = path.startswith("engine/") or path.startswith("tests/engine/")
        for number, name in includes(root, path):
            if name.startswith(PRIVATE) and not engine_side:
                found.append(f'{path}:{number}: includes "{name}", the engine\'s private side')
                continue
            used = support.get(name) if name.startswith(SUPPORT) else folder_layer(name)
            if used in LINKS and used not in REACH[own]:
                found.append(f'{path}:{number}: includes "{name}" ({used}) from the {own} layer')
    return found


def check(root):
    found = faults(root)
    for line in found:
        print(line)
    print(f"check_layers: {len(found)} upward include(s)" if found else "check_layers: every include points down")
    return 1 if found else 0


def self_test():
    """A sound tree passes; each planted include is reported."""
    sound = {
        "engine/src/base/Director.cpp": '#include "engine/base/Director.h"\n#include "sdl/Window.h"\n',
        "engine/include/engine/base/Director.h": "",
        "engine/src/sdl/Window.h": "",
        "platform/MyUtils.cpp": '#include "engine/base/Director.h"\n',
        "platform/include/platform/MyUtils.h": "",
        "console/CGameScene.cpp": '#include "platform/MyUtils.h"\n',
        "console/include/console/CGameScene.h": "",
        "games/CSnakeGame.cpp": '#include "console/CGameScene.h"\n',
        "games/include/games/CSnakeGame.h": "",
        "promo/Context.cpp": '#include "console/CGameScene.h"\n',
        "promo/include/promo/Context.h": "",
        "app/main.cpp": '#include "promo/Context.h"\n#include "games/CSnakeGame.h"\n',
        "tests/support/EngineHarness.cpp": '#include "engine/base/Director.h"\n',
        "tests/support/ConsoleHarness.cpp": '#include "console/CGameScene.h"\n#include "games/CSnakeGame.h"\n',
        "tests/support/ConsoleHarness.h": '#include "tests/support/EngineHarness.h"\n',
        "tests/engine/WindowTest.cpp": '#include "engine/src/sdl/Window.h"\n#include "tests/support/EngineHarness.h"\n',
        "tests/console/ConsoleTest.cpp": '#include "tests/support/ConsoleHarness.h"\n',
    }
    planted = {
        "engine/src/base/Director.cpp": '#include "console/CGeneralManager.h"\n',
        "console/CGameScene.cpp": '#include "games/CSnakeGame.h"\n',
        "promo/GameAds.cpp": '#include "games/CSnakeGame.h"\n',  # the chain reaches the games only by the program
        "games/CSnakeGame.cpp": '#include "promo/Context.h"\n',
        "tests/promo/ContextTest.cpp": '#include "tests/support/ConsoleHarness.h"\n',  # it runs the games
        "platform/MyUtils.cpp": '#include "engine/src/sdl/Window.h"\n',
        "tests/console/ConsoleTest.cpp": '#include "sdl/Window.h"\n',  # found on the private include root
        "promo/Context.cpp": '#include "app/Options.h"\n',
        "tests/platform/MyUtilsTest.cpp": '#include "tests/support/ConsoleHarness.h"\n',
        "tests/support/EngineHarness.h": '#include "promo/Context.h"\n',  # lifts its unit above tests/engine
        "tests/newfolder/Test.cpp": "",
    }

    # Every planted tree lives in one scratch folder, removed when the test ends.
    scratch = tempfile.TemporaryDirectory(prefix="check-layers-")

    def tree(extra):
        root = tempfile.mkdtemp(dir=scratch.name)
        for path, text in {**sound, **extra}.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "a", encoding="utf-8") as f:
                f.write(text)
        return root

    failures = []
    if faults(tree({})):
        failures.append(f"the sound tree was refused: {faults(tree({}))}")
    for path, text in planted.items():
        found = faults(tree({path: text}))
        if not found:
            failures.append(f"planted in {path}: {text.strip() or '(a new folder)'} -> {found}")
    scratch.cleanup()
    for line in failures:
        print(line)
    print("check_layers self-test: " + ("failed" if failures else f"{len(planted)} planted includes caught"))
    return 1 if failures else 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    sys.exit(check(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
