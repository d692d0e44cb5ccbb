"""The Ctrl-C families of the hand-over stress (see stress_handover.py): a
Qt script that gets one SIGINT from outside while

    idle    its window waits in app.exec_(), maybe under a modal dialog or a
            nested QEventLoop, after workers fed its controls and stopped;
    pumped  it drives its own loop (set, processEvents, sleep) with no
            app.exec_(), while workers feed its controls, a timer's slot runs
            Python and a nested loop comes now and then;
    slot    a button's slot of its own that does not return (its own
            processEvents loop, a join of a worker that never ends, a wait
            on a queue, a computation), under app.exec_() or the script's
            own processEvents loop;
    tkloop  a Tk script's own update() loop or mainloop while workers feed
            its controls.

Each ends by the KeyboardInterrupt, with its traceback, within the case's
time: raised at app.exec_() (idle) or out of the script's loop (pumped),
never inside what Qt called, never an abort; a slot's finally blocks run."""
import json
import signal
import sys
import threading
import time

import numpy as np

FAMILIES = ("idle", "pumped", "slot", "tkloop")
SLOT_KINDS = ("loop", "join", "queue", "compute")
NAMES = ("lcd", "label", "fast", "plot")
CLASSES = {"lcd": ("QvLCDNumber", "setValueSingle"), "label": ("QvLabel", "setValueSingle"),
           "fast": ("QvPlotFast", "setValue2D"), "plot": ("QvPlot", "setValue2D")}
MODALS = (None, "message", "dialog", "loop")
JOIN = 20.0  # seconds the workers get in all to end
T = np.linspace(0.0, 1.0, 256)


def make_case(seed, r, family):
    """The case of a seed of a Ctrl-C family (r: its random.Random)."""
    case = {"seed": seed, "family": family, "toolkit": "qt", "controls": r.sample(NAMES, r.randint(1, 3)),
            "workers": r.randint(0, 2), "pause": r.choice((0, 0.0005, 0.002))}
    if family == "idle":
        case.update(modal=r.choice(MODALS), feed=round(r.uniform(0, 0.3), 2), sigint=round(r.uniform(0.2, 1.5), 2))
    elif family == "slot":
        case.update(kind=r.choice(SLOT_KINDS), exec=r.random() < 0.5, sigint=round(r.uniform(0.05, 1.5), 2))
    elif family == "tkloop":
        case.update(toolkit="tk", controls=r.sample(("label", "plot"), r.randint(1, 2)), workers=r.randint(1, 2),
                    mainloop=r.random() < 0.3, sigint=round(r.uniform(0.3, 2.0), 2))
    else:
        case.update(sleep=r.choice((0, 0.001, 0.005, 0.01)), slot=r.random() < 0.5,
                    nested=r.choice((None, 0.05, 0.3)), sigint=round(r.uniform(0.05, 2.0), 2))
    return case


def argument(name, v):
    return (T, np.sin(T * v) * 0.5) if name in ("fast", "plot") else float(v)


class Worker(threading.Thread):
    """Feeds one control until told to stop; a refused call (a bound) is no error."""

    def __init__(self, control, name, pause, seed):
        super().__init__(daemon=True)
        self.control, self.name, self.pause = control, name, pause
        self.setter = getattr(control, CLASSES[name][1])
        self.stop, self.errors, self.v = False, [], seed % 500

    def run(self):
        while not self.stop:
            self.v = self.v % 500 + 1
            try:
                self.setter(*((argument(self.name, self.v),) if self.name in ("lcd", "label")
                              else argument(self.name, self.v)))
            except RuntimeError:
                pass
            except BaseException as e:  # reported, and the worker ends
                self.errors.append("%s: %s" % (type(e).__name__, str(e)[:120]))
                return
            if self.pause:
                time.sleep(self.pause)


def run_child(case):
    if case["family"] == "tkloop":
        return run_tk_child(case)
    from PyQt5.QtCore import QEventLoop, QTimer
    from PyQt5.QtWidgets import QApplication, QDialog, QMessageBox, QWidget

    app = QApplication(sys.argv[:1])
    import vexa.vexaQTControlls as qv

    win = QWidget()
    win.resize(900, 400)
    controls = []
    for k, name in enumerate(case["controls"]):
        cls = getattr(qv, CLASSES[name][0])
        controls.append(cls(win, 10 + 300 * k, 10, 280, 300 if name in ("fast", "plot") else 60))
    win.show()
    workers = [Worker(controls[k % len(controls)], case["controls"][k % len(controls)], case["pause"],
                      case["seed"] + k) for k in range(case["workers"])]
    for w in workers:
        w.start()
    end = "returned"
    try:
        if case["family"] == "idle":
            idle(case, app, win, workers, QTimer, QEventLoop, QDialog, QMessageBox)
        elif case["family"] == "slot":
            slot(case, app, win, controls, QTimer)
        else:
            pump(case, app, win, controls, QTimer, QEventLoop)
    except KeyboardInterrupt:
        end = "interrupted"
        raise
    finally:
        for w in workers:
            w.stop = True
        limit = time.monotonic() + JOIN
        for w in workers:
            w.join(max(0.0, limit - time.monotonic()))
        rep = {"end": end, "alive": sum(w.is_alive() for w in workers), "errors": [e for w in workers for e in w.errors]}
        print("REPORT " + json.dumps(rep), flush=True)
    return 0


def idle(case, app, win, workers, QTimer, QEventLoop, QDialog, QMessageBox):
    def stop_workers():
        for w in workers:
            w.stop = True

    def modal():
        if case["modal"] == "message":
            QMessageBox.information(win, "Note", "A modal dialog")
        elif case["modal"] == "dialog":
            QDialog(win).exec_()
        elif case["modal"] == "loop":
            QEventLoop().exec_()

    def running():  # once the workers have ended: nothing runs Python but the loop
        if any(w.is_alive() for w in workers):
            return QTimer.singleShot(20, running)
        print("running", flush=True)

    QTimer.singleShot(int(case["feed"] * 1000), stop_workers)
    QTimer.singleShot(int(case["feed"] * 1000) + 50, modal)
    QTimer.singleShot(int(case["feed"] * 1000) + 200, running)
    app.exec_()


def pump(case, app, win, controls, QTimer, QEventLoop):
    work = []
    if case["slot"]:  # Python that Qt calls inside processEvents
        timer = QTimer()
        timer.timeout.connect(lambda: work.append(sum(range(2000))) or work.clear())
        timer.start(0)
    first, last, k = controls[0], case["controls"][0], 0
    setter = getattr(first, CLASSES[last][1])
    t0 = time.monotonic()
    print("running", flush=True)
    while True:
        k += 1
        setter(*((argument(last, k),) if last in ("lcd", "label") else argument(last, k)))
        app.processEvents()
        if case["nested"] and k % 50 == 0:
            loop = QEventLoop()
            QTimer.singleShot(int(case["nested"] * 1000), loop.quit)
            loop.exec_()
        if case["sleep"]:
            time.sleep(case["sleep"])
        if time.monotonic() - t0 > 120:
            return  # the Ctrl-C never came out: the check reports it


def slot(case, app, win, controls, QTimer):
    import queue
    from PyQt5.QtWidgets import QPushButton

    first, name = controls[0], case["controls"][0]
    setter = getattr(first, CLASSES[name][1])

    def forever():
        while True:
            time.sleep(0.05)

    def run():
        print("running", flush=True)
        try:
            if case["kind"] == "loop":
                k = 0
                while True:
                    k += 1
                    setter(*((argument(name, k),) if name in ("lcd", "label") else argument(name, k)))
                    app.processEvents()
                    time.sleep(0.005)
            elif case["kind"] == "join":
                w = threading.Thread(target=forever, daemon=True)
                w.start()
                w.join()
            elif case["kind"] == "queue":
                queue.Queue().get()
            else:
                end = time.monotonic() + 60
                while time.monotonic() < end:
                    pass
        finally:
            print("FINALLY", flush=True)

    button = QPushButton("Start", win)
    button.clicked.connect(run)
    QTimer.singleShot(50, button.click)
    if case["exec"]:
        app.exec_()
    else:
        t0 = time.monotonic()
        while time.monotonic() - t0 < 120:
            app.processEvents()
            time.sleep(0.005)


def run_tk_child(case):
    import tkinter as tk

    import vexa.vexaControlls as qv

    root = tk.Tk()
    root.geometry("700x380")
    made = {"label": lambda k: qv.QvLabel(root, 10 + 350 * k, 10, 200, 30),
            "plot": lambda k: qv.QvPlot(root, 10 + 350 * k, 50, 330, 300, xlow=0, xhigh=1, ylow=-1, yhigh=1)}
    controls = [made[n](k) for k, n in enumerate(case["controls"])]
    setters = {"label": "setValueSingle", "plot": "setValue2D"}
    workers = [Worker(controls[k % len(controls)], case["controls"][k % len(controls)], case["pause"] or 0.001,
                      case["seed"] + k) for k in range(case["workers"])]
    for w in workers:
        w.setter = getattr(w.control, setters[w.name])
        w.start()
    end = "returned"
    print("running", flush=True)
    try:
        if case["mainloop"]:
            root.after(120000, root.destroy)
            root.mainloop()
        else:
            t0 = time.monotonic()
            while time.monotonic() - t0 < 120:
                root.update()
    except KeyboardInterrupt:
        end = "interrupted"
        raise
    finally:
        for w in workers:
            w.stop = True
        rep = {"end": end, "alive": 0, "errors": [e for w in workers for e in w.errors]}
        print("REPORT " + json.dumps(rep), flush=True)
    return 0


def raised_in_pump(tb):
    """The traceback's frames below pump's are those of the setter it called
    (the script's own call) or of the script's own slot, or there are none."""
    lines = tb.splitlines()
    at = [k for k, ln in enumerate(lines) if ln.startswith("  File ") and ln.endswith(", in pump")]
    if not at or at[-1] + 1 >= len(lines):
        return False
    deeper = [ln for ln in lines[at[-1] + 1:] if ln.startswith("  File ")]
    # or the script's own timer slot, where it struck as in plain Python
    return not deeper or lines[at[-1] + 1].strip().startswith("setter(") or all(
        ln.endswith("in <lambda>") for ln in deeper)


def check(case, rc, out, err):
    """What is wrong with the end of a Ctrl-C case's child."""
    problems = []
    for bad in ("Fatal Python error", "Aborted", "core dumped", "AddressSanitizer", "runtime error:",
                "Segmentation fault", "Unhandled Python exception"):
        if bad in err:
            problems.append("stderr has %r" % bad)
    if rc not in (-signal.SIGINT, 130):
        problems.append("exit status %s, not an end by Ctrl-C" % rc)
    if "Exception ignored" in err:  # raised in a finalizer, where Python drops it
        problems.append("the KeyboardInterrupt was reported as unraisable")
    if err.count("KeyboardInterrupt") != 1:
        problems.append("%d KeyboardInterrupts on stderr" % err.count("KeyboardInterrupt"))
    tb = err[err.find("Traceback"):]
    if case["family"] == "idle":
        frames = [ln for ln in tb.splitlines() if ln.startswith("  File ")]
        if not frames or "in idle" not in frames[-1] or "app.exec_()" not in tb:
            problems.append("the KeyboardInterrupt is not raised at app.exec_()")
    elif case["family"] == "slot":
        if "FINALLY" not in out:
            problems.append("the slot's finally block did not run")
    elif case["family"] == "tkloop":
        if "Exception in Tkinter callback" in err:
            problems.append("tkinter reported the KeyboardInterrupt in a callback")
    elif not raised_in_pump(tb):
        problems.append("the KeyboardInterrupt is not raised out of the script's loop")
    reports = [json.loads(ln[7:]) for ln in out.splitlines() if ln.startswith("REPORT ")]
    if not reports:
        problems.append("no report")
    else:
        rep = reports[-1]
        if rep["end"] != "interrupted":
            problems.append("the script's loop ended: %s" % rep["end"])
        if rep["alive"]:
            problems.append("%d workers did not end within %g s" % (rep["alive"], JOIN))
        problems += ["a worker raised %s" % e for e in rep["errors"]]
    return problems
