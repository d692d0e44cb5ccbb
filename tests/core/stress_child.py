"""The child of one hand-over stress case (see stress_handover.py): builds the
controls, starts the workers, drives the GUI thread's events from its loop
and prints "REPORT {...}" however the loop ended."""
import json
import os
import random
import sys
import threading
import time
import traceback

import numpy as np

from tests.core.stress_handover import JOIN, TARGETS

DELSLEEP = [0.0]


def give_way():
    time.sleep(0)  # lets the GIL go


class SlowDel(float):
    def __del__(self):
        time.sleep(DELSLEEP[0])


class SlowEq(float):
    def __eq__(self, other):
        give_way()
        return float(self) == other

    __hash__ = float.__hash__


class SlowFloat(float):
    def __float__(self):
        give_way()
        return float.__float__(self)


class Index:
    def __init__(self, n):
        self.n = int(n)

    def __index__(self):
        give_way()
        return self.n

    def __str__(self):
        return "i%d" % self.n


class Text:
    pause = 0

    def __init__(self, n):
        self.n = n

    def __str__(self):
        give_way()
        if self.pause:
            Text.entered.set()
            time.sleep(self.pause)
        return "t%s" % self.n


Text.entered = threading.Event()


class Interrupting(Text):
    def __str__(self):
        raise KeyboardInterrupt


class Rows(list):
    def __len__(self):
        give_way()
        return list.__len__(self)


class SlowDelArray(np.ndarray):
    def __del__(self):
        time.sleep(DELSLEEP[0])


class StopEqZero:
    def __eq__(self, other):
        give_way()
        return other == 0

    __hash__ = object.__hash__


T = np.linspace(0.0, 1.0, 64)


def argument(kind, v):
    """The value v in the argument kind; for chart setters the pair (t, x) whose x ends in v / 1000
    (inside the limits a chart clamps to)."""
    if kind in ("array", "slowdelarray", "rows"):
        x = np.sin(T * v) * 0.5
        x[-1] = v / 1000
        if kind == "rows":
            return Rows(T.tolist()), Rows(x.tolist())
        return (T, x.view(SlowDelArray)) if kind == "slowdelarray" else (T, x)
    return {"float": float, "int": int, "npfloat": np.float64, "slowdel": SlowDel, "sloweq": SlowEq,
            "slowfloat": SlowFloat, "index": Index, "text": Text, "kbdtext": Interrupting}[kind](v)


def stop_flag(kind):
    return {"0": 0, "1": 1, "running": "running", "eqzero": StopEqZero(), "npzero": np.int64(0),
            "nparray": np.zeros(3)}[kind]


def readback(tk, name, c):
    """What a control shows, as the expected value of its last call is written."""
    if name == "lcd":
        return c.ax.value()
    if name == "label":
        return c.ax.text() if tk == "qt" else c.ax.cget("text")
    if name == "text":
        return str(c.ax.cget("text"))
    if name == "fast":
        return c.dataLine.at(c.dataLine.count() - 1).y() if tk == "qt" else float(c.x[-1])
    if name == "plot":
        return float(c.ax.lines[-1].get_ydata()[-1])
    return round(c.fy, 9)


def expected(tk, name, a):
    if name == "lcd":
        return float(int(a) if isinstance(a, Index) else a)
    if name == "label":
        return str(a) if tk == "qt" else "{:.6g}".format(a)
    if name == "text":
        return str(a)
    return float(a[1][-1])


class Feeder(threading.Thread):
    """A worker feeding one control's setter; its last call is its `final` value (the owner's)."""

    def __init__(self, n, spec, shared):
        super().__init__(daemon=True, name="feeder-%d" % n)
        self.n, self.spec, self.shared = n, spec, shared
        self.tk, self.cname = shared["case"]["toolkit"], shared["case"]["controls"][spec["control"]]
        self.control = shared["controls"][spec["control"]]
        self.setter = getattr(type(self.control), shared["setters"][spec["control"]])
        self.st = stop_flag(spec["st"])
        self.errors, self.longest, self.calls, self.last = [], 0.0, 0, None
        self.rng = random.Random(shared["case"]["seed"] * 31 + n)

    def call(self, *a):
        t0 = time.monotonic()
        try:
            self.setter(self.control, *a)
        except RuntimeError:
            return False  # a bound reached, or the loop has ended
        except KeyboardInterrupt:
            if self.shared["case"]["family"] != "raising":
                self.errors.append("KeyboardInterrupt")
        except Exception as e:
            self.errors.append("%s: %s" % (type(e).__name__, str(e)[:160]))
        else:
            return True
        finally:
            self.longest = max(self.longest, time.monotonic() - t0)
            self.calls += 1
        return False

    def run(self):
        s, spec = self.shared, self.spec
        kinds = spec["kinds"]
        if self.cname == "zoom":  # counted calls: as many up as down, in any order
            steps = [0, 1] * 20
            self.rng.shuffle(steps)
            for k in steps:
                self.setter = type(self.control).upDown if k else type(self.control).downDown
                self.call()
            return
        if s["case"]["fork"] and spec["control"] == 0 and spec["owner"]:
            return self.hold_and_fork()
        limit = 80 if self.cname == "plot" else 20000
        while not s["final"] and not s["stop"] and self.calls < limit:
            v = self.rng.randint(1, 600)
            a = argument(self.rng.choice(kinds), v)
            self.call(*(a if isinstance(a, tuple) else (a,)))
            del a  # freed here, or by the GUI thread after the call
            if spec["pause"]:
                time.sleep(spec["pause"])
        while not s["final"] and not s["stop"]:
            time.sleep(0.01)
        if not spec["owner"] or s["stop"]:
            return
        for w in s["workers"]:  # the last call of a control is its owner's
            if w is not self and w.control is self.control:
                w.join(JOIN)
        kinds = [k for k in kinds if k != "kbdtext"] or ["float"]
        a = argument(self.rng.choice(kinds), spec["final"])
        if self.call(*(a if isinstance(a, tuple) else (a,))):
            self.last = expected(self.tk, self.cname, a)

    def hold_and_fork(self):
        """Holds the GUI thread inside a round (a 1 s __str__) and forks meanwhile."""
        s = self.shared
        a = Text(1)
        a.pause = 1.0
        forker = threading.Thread(target=self.fork, daemon=True)
        forker.start()
        self.call(a)
        forker.join(JOIN)
        while not s["final"] and not s["stop"]:
            time.sleep(0.01)

    def fork(self):
        s = self.shared
        if not Text.entered.wait(JOIN):
            s["fork"] = "the round never began"
            return
        other = s["controls"][-1]
        pid = os.fork()
        if pid == 0:  # one thread: a call from it must end, whatever the parent did
            try:
                getattr(type(other), s["setters"][-1])(other, *s["plain"][-1])
            except BaseException:
                pass
            os._exit(0)
        end = time.monotonic() + JOIN
        while time.monotonic() < end:
            got, status = os.waitpid(pid, os.WNOHANG)
            if got:
                s["fork"] = "ok" if status == 0 else "status %d" % status
                return
            time.sleep(0.02)
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        s["fork"] = "hung"



def gui(tk):
    """The toolkit's window and loop: (module, win, pane, later, run, quit, nested, destroy)."""
    if tk == "qt":
        from PyQt5.QtCore import QEventLoop, QTimer
        from PyQt5.QtWidgets import QApplication, QWidget

        app = QApplication(sys.argv[:1])
        import vexa.vexaQTControlls as qv

        win = QWidget()
        win.resize(900, 700)
        pane = QWidget(win)
        pane.setGeometry(0, 0, 900, 700)
        win.show()

        def run():
            return app.exec_()

        def nested(ms):
            loop = QEventLoop()
            QTimer.singleShot(ms, loop.quit)
            loop.exec_()

        return qv, win, pane, QTimer.singleShot, run, app.quit, nested, pane.deleteLater
    import tkinter as tk

    import vexa.vexaControlls as qv

    win = tk.Tk()
    win.geometry("900x700")
    pane = tk.Frame(win, width=900, height=700)
    pane.place(x=0, y=0)

    def run():
        win.mainloop()

    def nested(ms):
        end = time.monotonic() + ms / 1000
        while time.monotonic() < end:
            win.update()
            time.sleep(0.002)

    return qv, win, pane, win.after, run, win.quit, nested, pane.destroy


def run_child(case):
    sys.setswitchinterval(case["switch"])
    DELSLEEP[0] = case["delsleep"]
    tk = case["toolkit"]
    from tests.core import _vxcoretest as core

    qv, win, pane, later, run, quit_loop, nested, destroy = gui(tk)
    s = {"case": case, "final": False, "stop": False, "fork": None, "controls": [], "setters": [], "plain": [],
         "workers": []}
    for k, name in enumerate(case["controls"]):
        cls, setter, _, kinds = TARGETS[tk, name]
        x, y = 10 + 300 * (k % 3), 10 + 330 * (k // 3)
        s["controls"].append(getattr(qv, cls)(pane, x, y, 280, 300 if cls.startswith("QvPlot") else 60))
        s["setters"].append(setter)
        plain = argument("array" if "array" in kinds else "float", 5)
        s["plain"].append(plain if isinstance(plain, tuple) else (plain,))
    s["workers"] = [Feeder(n, spec, s) for n, spec in enumerate(case["workers"])]
    start = {c: readback(tk, n, c) for c, n in zip(s["controls"], case["controls"]) if n == "zoom"}
    rng = random.Random(case["seed"] * 7)
    t0 = time.monotonic()
    events = {"nested": case["nested"], "destroy": case["destroy"]}
    done = {}

    def tick():
        try:
            later(10, tick)  # first: a Ctrl-C tkinter reports in this callback leaves the chain whole
        except KeyboardInterrupt:  # struck inside after() itself: the chain first, then the Ctrl-C
            later(10, tick)
            raise
        now = time.monotonic() - t0
        if not s["final"]:
            for what, at in list(events.items()):
                if at is not None and now >= at:
                    events[what] = None
                    if what == "nested":
                        nested(100)
                    else:
                        destroy()
                        done["destroyed"] = True
            if case["guicalls"] and not done.get("destroyed") and rng.random() < case["guicalls"]:
                k = rng.randrange(len(s["controls"]))
                if case["controls"][k] != "zoom":
                    try:
                        getattr(s["controls"][k], s["setters"][k])(*s["plain"][k])
                    except KeyboardInterrupt:  # struck in this slot of the script, as in plain Python
                        done["caught"] = done.get("caught", 0) + 1
                        if tk == "qt" and case["sigint"] is not None:
                            raise  # the Ctrl-C, out of a Qt slot: the loops quit, it is raised at app.exec_()
            if not (tk == "qt" and case["sigint"] is not None) and now >= case["seconds"]:
                s["final"] = True
                done["final"] = now
        elif "ended" not in done:
            if not any(w.is_alive() for w in s["workers"]) or now - done["final"] > JOIN:
                done["ended"] = done["moved"] = now
        else:  # the calls left run in rounds: wait while they go down
            left = core.pending()
            if left != done.get("left"):
                done["left"], done["moved"] = left, now
            if left == 0 or now - done["moved"] > 10:
                return quit_loop()
        if now > HANG_LOOP:
            done["backstop"] = True
            return quit_loop()

    for w in s["workers"]:
        w.start()
    later(10, tick)
    later(0, lambda: print("running", flush=True))
    end = "quit"
    try:
        run()
        done["loopend"] = time.monotonic()  # the parent's clock too: a later Ctrl-C came after the loop
        if done.get("backstop"):
            end = "backstop: the loop ran %d s" % HANG_LOOP
    except KeyboardInterrupt:
        end = "interrupted"
        raise
    finally:
        s["stop"] = True
        for w in s["workers"]:
            w.st = 1
        report(case, s, end, core, start, done)
    return 0


HANG_LOOP = 90


def report(case, s, end, core, start, done):
    """Prints the report; the workers get JOIN seconds in all to end."""
    limit = time.monotonic() + JOIN
    for w in s["workers"]:
        w.join(max(0.0, limit - time.monotonic()))
    frames = sys._current_frames()
    workers = []
    for w in s["workers"]:
        stack = traceback.extract_stack(frames[w.ident]) if w.is_alive() and w.ident in frames else []
        errors = [(e, w.errors.count(e)) for e in sorted(set(w.errors))][:3]
        where = " < ".join("%s:%d" % (f.name, f.lineno) for f in stack[-3:])
        workers.append({"n": w.n, "alive": w.is_alive(), "longest": w.longest, "calls": w.calls, "errors": errors,
                        "where": where})
    shown, checked = [], 0
    if end == "quit" and not done.get("destroyed"):
        for w in s["workers"]:
            if w.last is not None:
                checked += 1
                got = readback(case["toolkit"], w.cname, w.control)
                if got != w.last:
                    shown.append((w.cname, repr(w.last), repr(got)))
        for c, v in start.items():
            if readback(case["toolkit"], "zoom", c) != v:
                shown.append(("zoom", repr(v), repr(readback(case["toolkit"], "zoom", c))))
    rep = {"end": end, "workers": workers, "pending": core.pending() if end == "quit" else None, "shown": shown,
           "checked": checked + len(start),
           "fork": s["fork"], "caught": done.get("caught", 0), "loopend": done.get("loopend")}
    print("REPORT " + json.dumps(rep), flush=True)
