#!/usr/bin/env python3
"""Fails when a file in git names a path of the machine it was written on.

A checkout's own folder or the folder it sits in (where its sibling checkouts live), a home folder of
a user here, or a scratch name in the system's temporary folder baked into a file works on one machine
only, and tells others about that machine. The X server's socket folder there is a fixed system path
and stays allowed. Every path is read off this machine, so this file names none.
Usage: check_paths.py [ROOT]
"""
import os
import pwd
import re
import subprocess
import sys
import tempfile


def machine_paths(root):
    """The patterns of this machine's own paths."""
    checkouts = {root, os.path.realpath(root)}
    found = {re.escape(p.rstrip("/")) + r"(/|\b)" for p in checkouts if len(p) > 1}
    found |= {re.escape(os.path.dirname(p.rstrip("/"))) + "/" + r"[\w.-]" for p in checkouts if len(os.path.dirname(p)) > 1}
    homes = {os.environ.get("HOME", "")} | {u.pw_dir for u in pwd.getpwall() if u.pw_uid == 0 or u.pw_uid >= 1000}
    found |= {re.escape(h.rstrip("/")) + "/" for h in homes if len(h) > 1 and os.path.isdir(h)}
    found.add(re.escape(system_temp()) + r"/(?!\.X11-unix\b)[\w.-]+")
    return re.compile("|".join(sorted(found)))


def system_temp():
    """The system's own temporary folder, whatever TMPDIR a test run set."""
    for name in ("TMPDIR", "TEMP", "TMP"):
        os.environ.pop(name, None)
    tempfile.tempdir = None
    return tempfile.gettempdir()


def check(root):
    pattern = machine_paths(os.path.abspath(root))
    this = os.path.relpath(os.path.abspath(__file__), os.path.abspath(root))
    names = subprocess.run(["git", "-C", root, "ls-files", "-z"], capture_output=True, check=True).stdout
    faults = []
    for name in names.decode().split("\0"):
        path = os.path.join(root, name)
        if not name or name == this or not os.path.isfile(path) or os.path.islink(path):
            continue
        with open(path, "rb") as f:
            data = f.read()
        if b"\0" in data:
            continue  # a picture or a sound
        for number, line in enumerate(data.decode("utf-8", "replace").splitlines(), 1):
            hit = pattern.search(line)
            if hit:
                faults.append(f"{name}:{number}: names {hit.group(0)!r}, a path of this machine")
    for line in faults:
        print(line)
    print(f"check_paths: {len(faults)} machine path(s) in git" if faults else "check_paths: no machine paths in git")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(check(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))
