"""Seeded stress of the hand-over of worker calls.  A seed makes one case: a
family of workload, a toolkit, controls, workers with their argument kinds
and stop flags, and the events between (GUI-thread calls, a nested loop,
Ctrl-C, a pane destroyed, a fork).  Two families have a child of their own
(stress_child_ends.py): the main thread ending under workers never stopped,
a callback that joins the worker feeding its control, and a callback that
sets other fed controls inside a round ("callsother"); the Ctrl-C families
"idle" and "pumped" are stress_ctrl_c.py's.  Each case runs in a child process, which
prints one line "REPORT {...}"; check() judges the child's end and report.

    scripts/stress-handover [--cases N] [--first S] [--jobs J] [--family F]
    scripts/stress-handover --seed S     (one case, with its output)

The argument kinds run Python where the hand-over may let another thread in:
a finalizer, __eq__, __float__, __index__, __len__, __str__, each giving the
GIL away."""
import json
import os
import random
import re
import signal
import subprocess
import sys
import time

from tests.core import stress_ctrl_c

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PYTHON = "/usr/bin/python3"

FAMILIES = ("feed", "nested", "interrupt", "raising", "destroy", "fork", "mainended", "joinfeeder", "callsother")
FAMILIES += stress_ctrl_c.FAMILIES
INTERRUPTED = ("nested", "interrupt")  # the parent sends SIGINT
JOIN = 20.0  # seconds a worker may take to end once asked, and a forked child to end
CALL = 20.0  # seconds one call may take: only a wait that never ends reaches it
HANG = 300  # seconds a child may take at most

# (toolkit, name): class, setter, kind of setter, argument kinds a worker uses
NUMBERS = ("float", "int", "npfloat", "slowdel", "sloweq", "slowfloat")
ARRAYS = ("array", "slowdelarray")
TARGETS = {
    ("qt", "lcd"): ("QvLCDNumber", "setValueSingle", "show", NUMBERS + ("index",)),
    ("qt", "label"): ("QvLabel", "setValueSingle", "show", ("float", "slowdel", "text", "index")),
    ("qt", "fast"): ("QvPlotFast", "setValue2D", "show", ARRAYS),
    ("qt", "plot"): ("QvPlot", "addValue2D", "add", ARRAYS + ("rows",)),
    ("qt", "zoom"): ("QvPlotFast", "upDown", "count", ()),
    ("tk", "label"): ("QvLabel", "setValueSingle", "show", NUMBERS),
    ("tk", "text"): ("QvLabel", "setValueString", "show", ("float", "slowdel", "text")),
    ("tk", "fast"): ("QvPlotFast", "setValue2D", "show", ARRAYS),
    ("tk", "plot"): ("QvPlot", "addValue2D", "add", ARRAYS + ("rows",)),
}
STOP_FLAGS = ("0", "0", "0", "1", "1", "running", "eqzero", "npzero", "nparray")


def main_ended_case(seed, r):
    """Workers never stopped, some no daemons, feed a control; the loop ends and
    so does the script: the workers that are no daemons are told, the others
    keep feeding quietly, and the process ends."""
    toolkit = r.choice(("tk", "qt"))
    name = r.choice([n for (tk, n) in TARGETS if tk == toolkit and n != "zoom"])
    kinds = TARGETS[toolkit, name][3]
    workers = [{"daemon": k >= 1 and r.random() < 0.5, "kinds": r.sample(kinds, r.randint(1, len(kinds))),
                "pause": r.choice((0, 0.0005, 0.002))} for k in range(r.randint(1, 3))]
    workers[0]["daemon"] = False
    return {"seed": seed, "family": "mainended", "toolkit": toolkit, "controls": [name], "workers": workers,
            "switch": r.choice((1e-6, 1e-5, 1e-4)), "seconds": round(r.uniform(0.2, 1.0), 2),
            "after": r.choice((0, 0.05, 0.3)), "sigint": None}


def join_feeder_case(seed, r):
    """A knob's callback, run in the round that took the feeder's call, stops
    and joins that feeder, then ends the loop."""
    return {"seed": seed, "family": "joinfeeder", "toolkit": r.choice(("tk", "qt")), "controls": ["knob"],
            "kinds": r.sample(NUMBERS, r.randint(1, len(NUMBERS))), "daemon": r.random() < 0.5,
            "switch": r.choice((1e-6, 1e-5, 1e-4)), "pause": r.choice((0, 0.0005, 0.001, 0.002)),
            "threshold": r.randint(10, 80), "sleep": r.choice((0, 0.001, 0.003, 0.01)),
            "timeout": r.choice((None, JOIN)), "sigint": None}


def calls_other_case(seed, r):
    """A knob moved by a worker has a callback, run in the round, that sets
    other controls workers feed (their calls taken by the same round); the
    GUI thread stops and joins those workers, whose later calls, flag set,
    are never refused and leave nothing counted."""
    toolkit = r.choice(("tk", "qt"))
    names = [n for (tk, n) in TARGETS if tk == toolkit and n != "zoom"]
    return {"seed": seed, "family": "callsother", "toolkit": toolkit, "controls": r.sample(names, r.randint(1, 2)),
            "switch": r.choice((1e-6, 1e-5, 1e-4)), "pause": r.choice((0, 0.001, 0.005)),
            "feedpause": r.choice((0, 0.0005, 0.002)), "seconds": round(r.uniform(0.8, 2.0), 2),
            "late": r.randint(1, 40), "sigint": None}


OWN_CASES = {"mainended": main_ended_case, "joinfeeder": join_feeder_case, "callsother": calls_other_case}


def make_case(seed):
    """The case of a seed: plain data, the same in the parent and the child."""
    r = random.Random(seed)
    family = FAMILIES[seed % len(FAMILIES)]
    if family in OWN_CASES:
        return OWN_CASES[family](seed, r)
    if family in stress_ctrl_c.FAMILIES:
        return stress_ctrl_c.make_case(seed, r, family)
    toolkit = "qt" if family == "nested" else r.choice(("tk", "qt"))
    names = [n for (tk, n) in TARGETS if tk == toolkit]
    if family == "raising":
        names = ["label" if toolkit == "qt" else "text"]
    elif family == "fork":
        names = ["label" if toolkit == "qt" else "text", r.choice([n for n in names if n not in ("label", "text")])]
    else:
        names = r.sample(names, r.randint(1, min(3, len(names))))
    workers = []
    for c, name in enumerate(names):
        kinds = TARGETS[toolkit, name][3]
        for k in range(1 if name == "zoom" else r.randint(2 if family == "raising" else 1, 2)):
            chosen = r.sample(kinds, r.randint(1, len(kinds))) if kinds else []
            if family == "raising":  # now and then an argument whose __str__ raises KeyboardInterrupt
                chosen = ["text"] * r.randint(2, 8) + ["kbdtext"]
            workers.append({"control": c, "owner": k == 0, "kinds": chosen, "st": r.choice(STOP_FLAGS),
                            "pause": r.choice((0, 0, 0.0005, 0.002)), "final": 700 + len(workers)})
    case = {"seed": seed, "family": family, "toolkit": toolkit, "controls": names, "workers": workers,
            "switch": r.choice((1e-6, 1e-5, 1e-4)), "delsleep": r.choice((0, 0.0005, 0.002)),
            "seconds": round(r.uniform(1.0, 2.5), 2), "guicalls": r.choice((0, 0.2, 0.6)),
            "nested": None, "sigint": None, "destroy": None, "fork": False}
    if family == "raising":
        case["guicalls"] = 0.8
    if family == "nested":
        case["nested"] = round(r.uniform(0.1, 0.5), 2)
        case["sigint"] = round(case["nested"] + r.uniform(0.5, 1.2), 2)
    elif family == "interrupt":
        case["sigint"] = round(r.uniform(0.05, 1.5), 2)
        case["seconds"] = round(case["sigint"] + r.uniform(0.5, 1.5), 2)  # Tk: a callback may report it and go on
        case["nested"] = r.choice((None, round(r.uniform(0.05, 0.6), 2))) if toolkit == "qt" else None
    elif family == "destroy":
        case["destroy"] = round(r.uniform(0.1, 1.0), 2)
    elif family == "fork":
        case["fork"] = True
        for w in workers:
            w["st"] = "0"
    return case


def child_command(seed):
    # As a shell's foreground job: Ctrl-C starts at its default, whatever the runner passed on.
    start = ("import os, signal, sys; signal.signal(signal.SIGINT, signal.SIG_DFL); "
             "os.execv(sys.executable, sys.argv[1:])")
    return [PYTHON, "-c", start, PYTHON, "-m", "tests.core.stress_handover", "--child", str(seed)]


def rerun(seed):
    pre = "env LD_PRELOAD='%s' " % os.environ["LD_PRELOAD"] if os.environ.get("LD_PRELOAD") else ""
    return "cd %s && %sxvfb-run -a %s -m tests.core.stress_handover --seed %d" % (ROOT, pre, PYTHON, seed)


def run_case(seed, timeout=HANG):
    """Runs the case of seed in a child; returns (seed, family, problems, stdout, stderr)."""
    case = make_case(seed)
    env = dict(os.environ, PYTHONPATH=ROOT, QT_QPA_PLATFORM="offscreen", MPLBACKEND="Agg",
               PYTHONFAULTHANDLER="1")
    proc = subprocess.Popen(child_command(seed), cwd=ROOT, env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    out, problems, sent = [], [], None
    try:
        if case["sigint"] is not None:
            line = proc.stdout.readline()
            out.append(line)
            if line.strip() == "running":
                time.sleep(case["sigint"])
                sent = time.monotonic()
                proc.send_signal(signal.SIGINT)
        try:
            rest, err = proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            rest, err = proc.communicate()
            problems.append("the child hung (killed after %d s)" % timeout)
        out.append(rest)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    out = "".join(out)
    problems += check(case, proc.returncode, out, err, sent)
    return seed, case["family"], problems, out, err


def check_own(case, rc, out, err):
    """check() for the families with their own child: the process ended by
    itself, with no traceback, and the child's report holds."""
    problems = []
    for bad in ("Fatal Python error", "Aborted", "core dumped", "AddressSanitizer", "runtime error:",
                "Segmentation fault", "Traceback", "HUNG"):
        if bad in err:
            problems.append("stderr has %r" % bad)
    if rc != 0:
        problems.append("exit status %s" % rc)
    reports = [json.loads(ln[7:]) for ln in out.splitlines() if ln.startswith("REPORT ")]
    if not reports:
        return problems + ["no report"]
    rep = reports[-1]
    if case["family"] == "mainended":
        told = {int(n) for n in re.findall(r"ENDED (\d+)", out)}
        for n, w in enumerate(case["workers"]):
            if not w["daemon"] and n not in told:
                problems.append("worker %d (no daemon) was not told that the main thread ended" % n)
    elif case["family"] == "callsother":
        if rep["alive"]:
            problems.append("a worker did not end within %g s of its join" % JOIN)
        if rep["tally"] != [0, 0]:
            problems.append("calls and bytes still counted at the end: %s" % rep["tally"])
    else:
        if rep["joined"] is None:
            problems.append("the callback never joined its feeder")
        elif rep["alive"] or rep["joined"] > JOIN:
            problems.append("the join took %.1f s (feeder alive: %s)" % (rep["joined"], rep["alive"]))
    for e in rep["errors"]:
        problems.append("a worker raised %s" % e)
    return problems


def check(case, rc, out, err, sent=None):
    """What is wrong with a child's end: its exit status, its report and its
    stderr.  sent: when the parent sent the SIGINT (time.monotonic(), the
    child's clock too)."""
    if case["family"] in OWN_CASES:
        return check_own(case, rc, out, err)
    if case["family"] in stress_ctrl_c.FAMILIES:
        return stress_ctrl_c.check(case, rc, out, err)
    problems = []
    reports = [json.loads(ln[7:]) for ln in out.splitlines() if ln.startswith("REPORT ")]
    rep = reports[-1] if reports else None
    for bad in ("Fatal Python error", "Aborted", "core dumped", "AddressSanitizer", "runtime error:",
                "Segmentation fault"):
        if bad in err:
            problems.append("stderr has %r" % bad)
    interrupted = rc in (-signal.SIGINT, 130)
    # A SIGINT the parent sent late (a busy machine), after the child's loop had
    # ended: it strikes the script's last lines or its shutdown (Ctrl-C back at
    # its default there), or the script had ended already.
    late = sent is not None and rep is not None and rep.get("loopend") is not None and sent >= rep["loopend"]
    if late:
        if rc not in (0, -signal.SIGINT, 130):
            problems.append("exit status %s" % rc)
    elif interrupted:
        if case["family"] not in INTERRUPTED + ("raising",):
            problems.append("ended by Ctrl-C without one")
        if "KeyboardInterrupt" not in err or not ("app.exec_()" in err or "win.mainloop()" in err):
            problems.append("Ctrl-C end without the KeyboardInterrupt traceback at the loop")
    elif rc != 0:
        problems.append("exit status %s" % rc)
    elif case["family"] in INTERRUPTED and case["toolkit"] == "qt":
        problems.append("the Ctrl-C did not end the script (status 0)")
    if rep is None:
        problems.append("no report")
        return problems
    if not late and interrupted != (rep["end"] == "interrupted"):
        problems.append("the loop's end (%s) and the exit status (%s) differ" % (rep["end"], rc))
    for w in rep["workers"]:
        if w["alive"]:
            problems.append("worker %d did not end within %g s (stuck in %s)" % (w["n"], JOIN, w["where"]))
        if w["longest"] > CALL:
            problems.append("worker %d: one call took %.1f s" % (w["n"], w["longest"]))
        for e, n in w["errors"]:
            problems.append("worker %d raised %s (%d times)" % (w["n"], e, n))
    if rep.get("fork") not in (None, "ok"):
        problems.append("the forked child: %s" % rep["fork"])
    if rep["end"] == "quit":
        if rep["pending"] != 0:
            problems.append("%d calls pending at the end" % rep["pending"])
        # (a Ctrl-C tkinter reported may have struck a handed-over call: its value is lost)
        lost = case["toolkit"] == "tk" and "KeyboardInterrupt" in err
        for name, want, got in [] if lost else rep["shown"]:
            problems.append("%s shows %s, its last call set %s" % (name, got, want))
    elif rep["end"] != "interrupted":
        problems.append("the loop ended: %s" % rep["end"])
    # A Ctrl-C in a Tk callback is reported by tkinter, whose loop goes on.
    quiet = case["family"] in ("feed", "fork") or (case["family"] == "interrupt" and case["toolkit"] == "qt")
    if quiet and "Traceback" in err and not interrupted:
        problems.append("a traceback on stderr")
    return problems


def main(argv):
    import argparse
    from concurrent.futures import ThreadPoolExecutor

    a = argparse.ArgumentParser(description="Seeded stress of the hand-over of worker calls.")
    a.add_argument("--cases", type=int, default=60)
    a.add_argument("--first", type=int, default=1, help="the first seed")
    a.add_argument("--seed", type=int, help="run one case and show its output")
    a.add_argument("--family", choices=FAMILIES, help="only seeds of this family")
    a.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    a.add_argument("--child", type=int, help=argparse.SUPPRESS)
    o = a.parse_args(argv)
    if o.child is not None:
        case = make_case(o.child)
        if case["family"] in stress_ctrl_c.FAMILIES:
            return stress_ctrl_c.run_child(case)
        if case["family"] in OWN_CASES:
            from tests.core import stress_child_ends

            return stress_child_ends.CHILDREN[case["family"]](case)
        from tests.core.stress_child import run_child

        return run_child(case)
    if o.seed is not None:
        seed, family, problems, out, err = run_case(o.seed)
        print(json.dumps(make_case(o.seed)))
        print(out + err)
        print("seed %d (%s): %s" % (seed, family, "; ".join(problems) or "ok"))
        return 1 if problems else 0
    seeds = [s for s in range(o.first, o.first + 100 * o.cases)
             if o.family is None or FAMILIES[s % len(FAMILIES)] == o.family][:o.cases]
    failed, t0 = [], time.monotonic()
    with ThreadPoolExecutor(o.jobs) as pool:
        for seed, family, problems, _, _ in pool.map(run_case, seeds):
            if problems:
                failed.append(seed)
                print("FAIL seed %d (%s): %s\n  rerun: %s" % (seed, family, "; ".join(problems), rerun(seed)),
                      flush=True)
    print("%d cases, %d failed, %.0f s" % (len(seeds), len(failed), time.monotonic() - t0))
    print("per family: " + ", ".join("%s %d" % (f, sum(FAMILIES[s % len(FAMILIES)] == f for s in seeds))
                                     for f in FAMILIES))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
