"""The runs behind scripts/measure.sh, which builds, isolates the network and starts Xvfb first.

  measure.py startup default|accelerated   start-up against the floor program, RUNS rounds, and the time
                                           from a window's close to the process's end
  measure.py idle default|accelerated      CPU of a paused and of a played console, IDLE_RUNS each
  measure.py compare NAME=PROGRAM...        start-up of several builds side by side, RUNS rounds
                                            (and their idle CPU after, with COMPARE_IDLE=1)

Every round of `startup` runs each program once, one after the other (interleaved, so that a busy
moment of the machine touches all of them alike): the floor program, the game in a window with
--host none and --host jvm, and the game headless with both, each from a fresh data folder and then
from the one that run left (warm). A process is timed from its start to the log lines it writes (a
window's first presented frame, the console's first presented frame) or to its exit; a window is then
closed as a window manager's close button does, and timed to the process's end; peak resident memory
comes from /usr/bin/time.
Figures are medians with the range; ratios are of medians.
Environment: BIN, FLOOR, DATA, WORK (a scratch folder), OFFLINE (a command prefix), ENDPOINTS, RUNS,
IDLE_SECONDS, COMPARE_IDLE.
"""
import os
import random
import shlex
import shutil
import signal
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "app"))
import close_window  # noqa: E402

PRESENTED = "Window: first frame of a scene presented"
FLOOR_PRESENTED = "floor: first frame presented"
CONSOLE_CREATED = "Current Scene: 8"
SETTLE_SECONDS = 1  # a window stays open this long after its console frame, so that memory is the start-up's
GIVE_UP_SECONDS = 60  # a run that has not shown its console by then has hung
WARMUP_ROUNDS = 1
IDLE_RUNS = 3
CLOSE_GOAL_MS = 200  # from a window's close to the process's end, its save included
# The log lines a window run waits for, in order, and whether each is a figure: its first presented frame,
# then the first presented after the console is made.
WINDOW_MARKS = [(True, PRESENTED), (False, CONSOLE_CREATED), (True, PRESENTED)]

ENV = os.environ
GAME = shlex.split(ENV["OFFLINE"]) + [ENV["BIN"]] + shlex.split(ENV["ENDPOINTS"]) + ["--data-dir", ENV["DATA"]]


def renderer_env(renderer):
    """The game's renderer choice, and the floor program on the same kind of drawing."""
    if renderer == "accelerated":
        return {"BRICKBOX_RENDERER": "accelerated"}, {"SDL_RENDER_DRIVER": "opengl"}
    # The game draws without OpenGL where it would be a software rasteriser; so does the floor then.
    return {}, {"SDL_RENDER_DRIVER": "software", "SDL_FRAMEBUFFER_ACCELERATION": "0"}


def children(process):
    with open(f"/proc/{process.pid}/task/{process.pid}/children") as f:
        return [int(pid) for pid in f.read().split()]


class Run:
    """One process: when each awaited log line came (ms from start), the whole run (ms), peak memory (MB)."""

    def __init__(self, command, env, awaited, linger=None, fresh=True):
        if fresh:
            shutil.rmtree(ENV["DATA"], ignore_errors=True)
        self.marks, self.renderer, self.closed_at, self.close_to_exit = [], None, None, None
        # Peak memory from /usr/bin/time: a child started from this script would count the script's own pages.
        rss = os.path.join(ENV["WORK"], "rss")
        started = time.monotonic()
        child = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", rss] + command, env={**ENV, **env},
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, errors="replace")
        watchdog = threading.Timer(GIVE_UP_SECONDS, lambda: [os.kill(pid, signal.SIGKILL) for pid in children(child)])
        watchdog.start()
        pending = list(awaited)
        for line in child.stderr if pending else ():
            for said in ("Renderer: ", FLOOR_PRESENTED + " ("):  # the game's and the floor's choice
                if said in line:
                    self.renderer = line.split(said)[1].split()[0].rstrip(")")
            if pending[0][1] in line:
                if pending[0][0]:
                    self.marks.append((time.monotonic() - started) * 1000)
                pending.pop(0)
                if not pending:
                    break
        threading.Thread(target=child.stderr.read, daemon=True).start()  # the log must never block the game
        if pending:
            sys.exit(f"{command[-1]}: never wrote '{pending[0][1]}'")
        if linger:
            self.pid = children(child)[0]
            linger(self)
            if self.closed_at is None:
                os.kill(self.pid, signal.SIGTERM)
        child.wait()
        if self.closed_at is not None:
            self.close_to_exit = (time.monotonic() - self.closed_at) * 1000
        watchdog.cancel()
        self.whole = (time.monotonic() - started) * 1000
        with open(rss) as f:
            self.rss = int(f.read().split()[-1]) / 1000


def settle(_run):
    time.sleep(SETTLE_SECONDS)


def settle_and_close(run):
    settle(run)
    window = int(subprocess.check_output(["xdotool", "search", "--sync", "--pid", str(run.pid)]).split()[0])
    run.closed_at = time.monotonic()
    close_window.close(window)


def summary(values):
    return statistics.median(values), min(values), max(values)


def report(name, values, unit, floor=None):
    median, low, high = summary(values)
    ratio = f"{median / floor:6.2f}x" if floor else ""
    digits = 2 if unit == "%" else 1  # an idle console costs hundredths of a core
    print(f"{name:<84} {median:8.{digits}f} {unit:<3} {low:8.{digits}f} .. {high:<8.{digits}f} {ratio}")


def startup(renderer):
    game_env, floor_env = renderer_env(renderer)
    runs = int(ENV["RUNS"])
    results = {}
    rounds = [
        ("floor", lambda: Run([ENV["FLOOR"]], floor_env, [(True, FLOOR_PRESENTED)])),
    ]
    for fresh, folder in ((True, ""), (False, " warm")):
        rounds += [
            (f"window none{folder}", lambda f=fresh: Run(GAME + ["--host", "none"], game_env, WINDOW_MARKS,
                                                         settle_and_close, f)),
            (f"window jvm{folder}", lambda f=fresh: Run(GAME + ["--host", "jvm"], game_env, WINDOW_MARKS,
                                                        settle_and_close, f)),
            (f"headless none{folder}", lambda f=fresh: Run(GAME + ["--headless", "--host", "none"], {}, [], None, f)),
            (f"headless jvm{folder}", lambda f=fresh: Run(GAME + ["--headless", "--host", "jvm"], {}, [], None, f)),
        ]
    for i in range(WARMUP_ROUNDS + runs):
        for name, make in rounds:
            run = make()
            if i >= WARMUP_ROUNDS:
                results.setdefault(name, []).append(run)
    name = next(r.renderer for r in results["window none"])
    floor = results["floor"]
    first = summary([r.marks[0] for r in floor])[0]
    whole = summary([r.whole for r in floor])[0]
    report(f"floor program ({floor[0].renderer}): first frame presented", [r.marks[0] for r in floor], "ms")
    report("floor program: whole run", [r.whole for r in floor], "ms")
    report("floor program: peak resident memory", [r.rss for r in floor], "MB")
    for host in ("none", "jvm"):
        host_runs = results[f"window {host}"]
        warm_runs = results[f"window {host} warm"]
        for mark, what in enumerate(("first frame", "first console frame")):
            report(f"window ({name}), --host {host}: {what}, x floor's", [r.marks[mark] for r in host_runs], "ms",
                   first)
        report(f"window ({name}), --host {host}: first console frame, warm folder, x floor's",
               [r.marks[1] for r in warm_runs], "ms", first)
        report(f"window ({name}), --host {host}: close to exit, x goal {CLOSE_GOAL_MS} ms",
               [r.close_to_exit for r in host_runs + warm_runs], "ms", CLOSE_GOAL_MS)
        report(f"window ({name}), --host {host}: peak resident memory", [r.rss for r in host_runs], "MB")
    if renderer == "accelerated":
        return
    for host in ("none", "jvm"):
        for folder in ("", " warm"):
            report(f"headless, --host {host}: first console frame,{folder or ' fresh'} folder, x floor's whole run",
                   [r.whole for r in results[f"headless {host}{folder}"]], "ms", whole)
        report(f"headless, --host {host}: peak resident memory", [r.rss for r in results[f"headless {host}"]], "MB")


def compare(builds):
    """Start-up of several builds of the program side by side ("name=path" each), interleaved with the floor:
    per build, the window's first frame and first console frame (--host none and jvm) as ratios to the floor's
    first frame, the headless start (--host none) as a ratio to the floor's whole run, the program's load alone
    (--version), and peak memory."""
    game_env, floor_env = renderer_env("default")
    named = [b.split("=", 1) for b in builds]
    endpoints = shlex.split(ENV["ENDPOINTS"]) + ["--data-dir", ENV["DATA"]]
    results = {}
    for i in range(WARMUP_ROUNDS + int(ENV["RUNS"])):
        rounds = [("floor", lambda: Run([ENV["FLOOR"]], floor_env, [(True, FLOOR_PRESENTED)]))]
        for name, path in named:
            game = shlex.split(ENV["OFFLINE"]) + [path] + endpoints
            rounds += [((name, "none"), lambda g=game: Run(g + ["--host", "none"], game_env, WINDOW_MARKS, settle)),
                       ((name, "jvm"), lambda g=game: Run(g + ["--host", "jvm"], game_env, WINDOW_MARKS, settle)),
                       ((name, "headless"), lambda g=game: Run(g + ["--headless", "--host", "none"], {}, [])),
                       ((name, "load"), lambda p=path: Run([p, "--version"], {}, []))]
        for key, make in rounds:
            run = make()
            if i >= WARMUP_ROUNDS:
                results.setdefault(key, []).append(run)
    floor = results["floor"]
    first = summary([r.marks[0] for r in floor])[0]
    whole = summary([r.whole for r in floor])[0]
    report("floor program: first frame presented", [r.marks[0] for r in floor], "ms")
    report("floor program: whole run", [r.whole for r in floor], "ms")
    for name, _ in named:
        for host in ("none", "jvm"):
            for mark, what in enumerate(("first frame", "first console frame")):
                report(f"{name}: window, --host {host}: {what}, x floor's",
                       [r.marks[mark] for r in results[(name, host)]], "ms", first)
        report(f"{name}: window, --host none: peak resident memory", [r.rss for r in results[(name, "none")]], "MB")
        report(f"{name}: headless, --host none, x floor's whole run", [r.whole for r in results[(name, "headless")]],
               "ms", whole)
        report(f"{name}: headless, --host none: peak resident memory",
               [r.rss for r in results[(name, "headless")]], "MB")
        report(f"{name}: load alone (--version)", [r.whole for r in results[(name, "load")]], "ms")
    # CPU of each build, paused and playing, one build after the other (IDLE_RUNS each) when asked for.
    global GAME
    for name, path in named if ENV.get("COMPARE_IDLE") else ():
        GAME = shlex.split(ENV["OFFLINE"]) + [path] + endpoints
        print(name)
        idle("default")


def cpu_ns(pid):  # time on a CPU of every thread, from the scheduler's own accounting
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/schedstat") as f:
            total += int(f.read().split()[0])
    return total


def idle(renderer):
    game_env, _ = renderer_env(renderer)
    seconds = float(ENV["IDLE_SECONDS"])
    for mode in ("paused", "playing"):
        spent = []

        def play(run):
            time.sleep(SETTLE_SECONDS)
            window = subprocess.check_output(["xdotool", "search", "--sync", "--pid", str(run.pid)]).split()[0]
            subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
            if mode == "paused":
                subprocess.run(["xdotool", "key", "space"], check=True)
                time.sleep(SETTLE_SECONDS)
            before = cpu_ns(run.pid)
            if mode == "playing":
                keys = random.Random(12).choices("adk", k=int(seconds * 4))
                subprocess.run(["xdotool", "key", "--delay", "250"] + keys, check=True)
            else:
                time.sleep(seconds)
            spent.append((cpu_ns(run.pid) - before) / 1e7 / seconds)  # percent of one core

        runs = [Run(GAME + ["--host", "none"], game_env, WINDOW_MARKS, play) for _ in range(IDLE_RUNS)]
        report(f"CPU of one core, {mode}, window ({runs[0].renderer})", spent, "%")


if __name__ == "__main__":
    if sys.argv[1] == "compare":
        compare(sys.argv[2:])
    else:
        {"startup": startup, "idle": idle}[sys.argv[1]](sys.argv[2])
