"""The children of the stress families that end a worker's feeding from the
GUI side (see stress_handover.py): "mainended", where the script's main
thread ends under workers never stopped, and "joinfeeder", where a callback
run in the round that took the feeder's call joins that feeder, and
"callsother", where a callback run in a round sets other fed controls and
the GUI thread stops their workers.  Each prints
"REPORT {...}"; a watchdog ends a child that does not end by itself."""
import json
import os
import random
import sys
import threading
import time

from tests.core.stress_child import argument, gui
from tests.core.stress_handover import JOIN, TARGETS

HANG_LOOP = 90


def watchdog(seconds):
    def bite():
        time.sleep(seconds)
        print("HUNG", file=sys.stderr, flush=True)
        os._exit(3)

    threading.Thread(target=bite, daemon=True).start()


def call(setter, control, a):
    setter(control, *(a if isinstance(a, tuple) else (a,)))


def knob_of(qv, tk):
    """A knob class whose callbacks run when it is set on the GUI thread."""
    if tk == "qt":
        return qv.QvKnob

    class Knob(qv.QvKnob):  # reports each value it is set to, on the GUI thread
        def setValueSingle(self, v):
            super().setValueSingle(v)
            if threading.current_thread() is threading.main_thread():
                for f in list(self.callBack):
                    f(v)

    return Knob


def main_ended(case):
    sys.setswitchinterval(case["switch"])
    tk = case["toolkit"]
    qv, win, pane, later, run, quit_loop, _, _ = gui(tk)
    cls, name, _, _ = TARGETS[tk, case["controls"][0]]
    control = getattr(qv, cls)(pane, 10, 10, 280, 300 if cls.startswith("QvPlot") else 60)
    setter = getattr(type(control), name)
    errors = []

    def feed(n, spec):
        rng = random.Random(case["seed"] * 31 + n)
        while True:
            try:
                call(setter, control, argument(rng.choice(spec["kinds"]), rng.randint(1, 600)))
            except RuntimeError as e:
                if "main thread has ended" in str(e):
                    sys.stdout.write("ENDED %d\n" % n)  # one write: the workers end together
                    sys.stdout.flush()
                    return
            except BaseException as e:  # reported, then the worker ends
                errors.append("%s: %s" % (type(e).__name__, str(e)[:160]))
                return
            if spec["pause"]:
                time.sleep(spec["pause"])

    for n, spec in enumerate(case["workers"]):
        threading.Thread(target=feed, args=(n, spec), daemon=spec["daemon"]).start()
    later(int(case["seconds"] * 1000), quit_loop)
    run()
    time.sleep(case["after"])  # the workers' calls with no loop running
    print("REPORT " + json.dumps({"end": "quit", "errors": errors}), flush=True)
    watchdog(JOIN)
    return 0


def join_feeder(case):
    sys.setswitchinterval(case["switch"])
    watchdog(HANG_LOOP)
    tk = case["toolkit"]
    qv, win, pane, later, run, quit_loop, _, _ = gui(tk)
    knob = knob_of(qv, tk)(pane, 10, 10, 200, 200)
    lcd = qv.QvLCDNumber(pane, 220, 10, 150, 60) if tk == "qt" else qv.QvLabel(pane, 220, 10, 150, 60)
    stop = threading.Event()
    errors, refused, rep = [], [0], {"joined": None, "alive": None}
    rng = random.Random(case["seed"] * 31)

    def feed():
        v = 0
        while not stop.is_set():
            v = (v + 1) % 100
            try:
                knob.setValueSingle(argument(rng.choice(case["kinds"]), v))
            except RuntimeError:
                refused[0] += 1  # a call waiting to run in the round that holds the GUI thread
            except BaseException as e:
                errors.append("%s: %s" % (type(e).__name__, str(e)[:160]))
                return
            if case["pause"]:
                time.sleep(case["pause"])

    th = threading.Thread(target=feed, daemon=case["daemon"])

    def cb(v):
        lcd.setValueSingle(v)
        if v >= case["threshold"] and not stop.is_set():
            time.sleep(case["sleep"])
            stop.set()
            t0 = time.monotonic()
            th.join(case["timeout"])
            rep["joined"], rep["alive"] = time.monotonic() - t0, th.is_alive()
            later(0, quit_loop)

    knob.addCallBackSingle(cb)
    th.start()
    run()
    rep.update(end="quit", errors=errors, refused=refused[0])
    print("REPORT " + json.dumps(rep), flush=True)
    return 0


def calls_other(case):
    sys.setswitchinterval(case["switch"])
    watchdog(HANG_LOOP)
    tk = case["toolkit"]
    qv, win, pane, later, run, quit_loop, _, _ = gui(tk)
    from tests.core import _vxcoretest as core

    knob = knob_of(qv, tk)(pane, 10, 10, 200, 200)
    fed = []
    for n, name in enumerate(case["controls"]):
        cls, setter, _, kinds = TARGETS[tk, name]
        c = getattr(qv, cls)(pane, 220 + 300 * n, 10, 280, 300 if cls.startswith("QvPlot") else 60)
        fed.append((c, getattr(type(c), setter), kinds))
    rng = random.Random(case["seed"] * 31)
    errors, rep = [], {"alive": False}

    def some(kinds, v):
        return argument(rng.choice(kinds), v) if kinds else ()

    def cb(v):  # on the GUI thread, in the round that runs the knob's call
        for c, setter, kinds in fed:
            call(setter, c, some(kinds, int(v) + 1))

    knob.addCallBackSingle(cb)

    class Worker(threading.Thread):
        st = 0

        def __init__(self, step):
            super().__init__(daemon=True)
            self.step = step

        def run(self):
            v = 0
            try:
                while self.st == 0:
                    v = v % 600 + 1
                    self.step(v)
                    time.sleep(case["feedpause"])
                for k in range(case["late"]):  # asked to stop: waits for nothing
                    self.step(k + 1)
            except BaseException as e:
                errors.append("%s: %s" % (type(e).__name__, str(e)[:160]))

    def feeder(c, setter, kinds):
        return Worker(lambda v: call(setter, c, some(kinds, v)))

    def poll(v):
        knob.setValueSingle(v % 100)
        time.sleep(case["pause"])

    workers = [Worker(poll)] + [feeder(*f) for f in fed]
    for w in workers:
        w.start()

    def stop():  # the Stop button of the examples
        for w in workers:
            w.st = 1
        for w in workers:
            w.join(JOIN)
            rep["alive"] = rep["alive"] or w.is_alive()
        later(10, settle)

    end = [None]

    def settle():
        if end[0] is None:
            end[0] = time.monotonic() + JOIN
        if core.pending() and time.monotonic() < end[0]:
            later(10, settle)
        else:
            quit_loop()

    later(int(case["seconds"] * 1000), stop)
    run()
    rep.update(end="quit", errors=errors, tally=list(core.tally(tk)), pending=core.pending())
    print("REPORT " + json.dumps(rep), flush=True)
    return 0


CHILDREN = {"mainended": main_ended, "joinfeeder": join_feeder, "callsother": calls_other}
