#!/usr/bin/env python3
"""Fails when a file in git names a path of the machine it was written on.

A checkout's own folder, a home folder that exists here, /root, /work or a scratch name in /tmp baked
into a file works on one machine only, and tells others about that machine. The X server's socket
folder is a fixed system path and stays allowed.
Usage: check_paths.py [ROOT]
"""
import os
import re
import subprocess
import sys


def machine_paths(root):
    """The patterns of this machine's own paths."""
    found = {re.escape(p.rstrip("/")) + r"(/|\b)" for p in {root, os.path.realpath(root)} if len(p) > 1}
    found |= {r"/work/", r"/root/", r"/tmp/(?!\.X11-unix\b)[\w.-]+"}
    home = os.environ.get("HOME", "")
    if len(home) > 1:
        found.add(re.escape(home.rstrip("/")) + "/")
    if os.path.isdir("/home"):
        found |= {re.escape("/home/" + user) + r"\b" for user in os.listdir("/home")}
    return re.compile("|".join(sorted(found)))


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
