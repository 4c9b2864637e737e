"""A model of the block game's rules and a driver that replays scripts on the real program."""
import os
import re
import subprocess
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "..", ".."))
BIN = os.environ.get("BRICKBOX", os.path.join(ROOT, "build", "app", "brickbox"))


def load_shapes():
    text = open(os.path.join(ROOT, "games", "TetrisShapes.h")).read()
    rows = re.findall(r"\{\{([\d, ]+)\}, \{([\d, ]+)\}, \{([\d, ]+)\}, \{([\d, ]+)\}\}", text)
    shapes = [[[int(v) for v in r.split(",")] for r in shape] for shape in rows]
    def table(name):
        m = re.search(name + r"\[SHAPE_COUNT\] = \{([\d,\s]+)\}", text)
        return [int(v) for v in m.group(1).split(",")]
    return shapes, table("SHAPE_HEIGHT"), table("SHAPE_WIDTH"), table("SHAPE_OFFSET")


SHAPES, HEIGHT, WIDTH, OFFSET = load_shapes()
GROUPS = [0, 2, 4, 8, 12, 16, 17, 19, 20, 21]
LINE_SPEED = [10, 20, 32, 45, 60, 80, 100, 125, 160]


def cells(shape, row, col):
    return [(row + i, col + j) for i in range(4) for j in range(4) if SHAPES[shape][i][j]]


def check(board, shape, row, col):
    if row > 20 - HEIGHT[shape] or col > 20 - WIDTH[shape]:
        return False
    return all(not board[r][c] for r, c in cells(shape, row, col) if r < 20 and c < 10)


def next_turn(shape):
    for i in range(1, len(GROUPS)):
        if shape < GROUPS[i]:
            first, end = GROUPS[i - 1], GROUPS[i]
            break
    else:
        first, end = 21, 22
    n = shape + 1
    return first if n >= end else n


def rotate(board, shape, row, col):
    n = next_turn(shape)
    if not check(board, n, row, col):
        return shape, col
    pushed = min(col, 10 - WIDTH[n])
    if pushed != col and not check(board, n, row, pushed):
        return shape, col
    return n, pushed


def lock(board, shape, row, col):
    """Locks a basic piece; returns (board, rows cleared)."""
    b = [r[:] for r in board]
    for r, c in cells(shape, row, col):
        b[r][c] = 1
    n = 0
    for r in range(row, row + HEIGHT[shape]):
        if all(b[r]):
            del b[r]
            b.insert(0, [0] * 10)
            n += 1
    return b, n


def empty_board():
    return [[0] * 10 for _ in range(20)]


def parse_dumps(out):
    dumps = []
    lines = out.splitlines()
    i = 0
    while i < len(lines):
        if lines[i].startswith("--- dump"):
            d = {"head": lines[i], "log_before": []}
            m = re.match(r"--- dump frame=(\d+) ms=(\d+)", lines[i])
            d["frame"], d["ms"] = int(m.group(1)), int(m.group(2))
            i += 1
            while lines[i] != "---":
                key, _, val = lines[i].partition(" ")
                if key == "preview":
                    d["preview"] = lines[i + 1:i + 5]
                    i += 5
                    continue
                if key == "board":
                    d["board"] = lines[i + 1:i + 21]
                    i += 21
                    continue
                d[key] = val
                i += 1
            dumps.append(d)
        i += 1
    return dumps


# As the scripts' "# args:" line: a known clock, and the configuration fetch refused at once.
ARGS = ["--clock", "1767225600", "--config-url", "http://127.0.0.1:9/config",
        "--backup-url", "http://127.0.0.1:9/backup"]


def run(commands, host="none"):
    # A fresh data folder each run, removed after it.
    with tempfile.TemporaryDirectory(prefix="brickbox-blockgame-") as data_dir:
        args = [BIN, "--headless", "--host", host, "--data-dir", data_dir, "--script", "-"] + ARGS
        p = subprocess.run(args, input="\n".join(commands) + "\n", capture_output=True, text=True, timeout=300)
    if p.returncode != 0:
        raise RuntimeError("run failed: %s" % p.stderr[-2000:])
    return parse_dumps(p.stdout), p.stdout, p.stderr


def board_of(dump):
    return [[1 if ch == "#" else 0 for ch in row] for row in dump["board"]]


def find_piece(shown, settled):
    """The falling piece: the lit cells that are not settled, matched to a shape and place."""
    extra = {(r, c) for r in range(20) for c in range(10) if shown[r][c] and not settled[r][c]}
    for s in range(22):
        for r in range(20):
            for c in range(10):
                on_board = {(a, b) for a, b in cells(s, r, c) if a < 20 and b < 10}
                if on_board == extra and len(on_board) == len(cells(s, r, c)):
                    return s, r, c
    return None


def preview_shape(dump):
    p = [[1 if ch == "#" else 0 for ch in row] for row in dump["preview"]]
    for s in range(22):
        if SHAPES[s] == p:
            return s
    return None
