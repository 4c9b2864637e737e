"""Runs scripts on the program and checks their "# expect:" and "# expect-host:" lines.

Usage: BRICKBOX=path/to/brickbox python3 check.py SCRIPT...
"""
import re
import subprocess
import sys
import tempfile

from model import BIN, parse_dumps


def check(path):
    text = open(path).read()
    args = " ".join(re.findall(r"^# args:(.*)$", text, re.M))
    # One pipe for both streams keeps the host's lines in their place among the dumps.
    with tempfile.TemporaryDirectory(prefix="brickbox-blockgame-") as data_dir:
        run = subprocess.run("%s --headless --host none --data-dir %s --script %s %s 2>&1" % (BIN, data_dir, path, args),
                             shell=True, capture_output=True, text=True, timeout=300)
    if run.returncode != 0:
        print("%s: exit status %d\n%s" % (path, run.returncode, run.stdout[-1000:]))
        return False
    dumps = parse_dumps(run.stdout)
    host_before = []  # the host calls made since the dump before, for each dump
    calls = []
    for line in run.stdout.splitlines():
        if line.startswith("--- dump"):
            host_before.append(calls)
            calls = []
        elif line.startswith("host: "):
            calls.append(line[len("host: "):])

    ok = True
    index = -1
    for n, line in enumerate(text.splitlines(), 1):
        if line.strip() == "dump":
            index += 1
            continue
        m = re.match(r"# expect(-host)?:\s*(.*)$", line)
        if not m:
            continue
        d = dumps[index]
        rows = re.match(r"(board|preview) row (\d+) (\S+)$", m.group(2))
        if m.group(1):
            want, got = m.group(2), ", ".join(host_before[index]) or "none"
        elif rows:
            want, got = rows.group(3), d[rows.group(1)][int(rows.group(2))]
        else:
            key, _, want = m.group(2).partition(" ")
            got = d.get(key)
        if got != want:
            ok = False
            print("%s:%d: expected %r, got %r (%s)" % (path, n, want, got, d["head"]))
    print("%s: %d dumps, %s" % (path, len(dumps), "ok" if ok else "FAILED"))
    return ok


if __name__ == "__main__":
    sys.exit(0 if all([check(p) for p in sys.argv[1:]]) else 1)
