"""The children of the stress families that end a worker's feeding from the
GUI side (see stress_handover.py): "mainended", where the script's main
thread ends under workers never stopped, and "joinfeeder", where a callback
run in the round that took the feeder's call joins that feeder.  Each prints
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
    if tk == "qt":
        knob, lcd = qv.QvKnob(pane, 10, 10, 200, 200), qv.QvLCDNumber(pane, 220, 10, 150, 60)
    else:
        class Knob(qv.QvKnob):  # reports each value it is set to, on the GUI thread
            def setValueSingle(self, v):
                super().setValueSingle(v)
                if threading.current_thread() is threading.main_thread():
                    for f in list(self.callBack):
                        f(v)

        knob, lcd = Knob(pane, 10, 10, 200, 200), qv.QvLabel(pane, 220, 10, 150, 60)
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


CHILDREN = {"mainended": main_ended, "joinfeeder": join_feeder}
