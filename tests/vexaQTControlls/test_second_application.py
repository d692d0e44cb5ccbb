"""An instrument function run again in one process (as an IDE runs a script
again in its console) makes a new QApplication each time: every run works
as the first, and the controls of a run whose application has gone run no
call again (a call on the GUI thread is refused before it runs).  matplotlib's Qt canvas keeps the first application it sees for
the rest of the process unless the chart lets it go; a second QApplication
made beside a kept one crashes at its end.  Each case runs in a child
process with a watchdog."""
import pytest

from tests.helpers import DEADLINE, run_snippet

SCRIPT = """
    import gc, os, sys, threading, time
    import numpy as np
    from PyQt5 import sip
    from PyQt5.QtCore import QTimer
    from PyQt5.QtWidgets import QApplication, QWidget
    import matplotlib.figure
    import vexa.vexaQTControlls as qv
    import vexa.vexaDSP as dsp

    def _watchdog():
        time.sleep(%(deadline)d)
        print("HUNG", file=sys.stderr, flush=True)
        os._exit(3)
    threading.Thread(target=_watchdog, daemon=True).start()

    WORKERS, RUNS, APP, PANEL = %(workers)r, %(runs)d, %(app)r, %(panel)r
    runs = []

    def run(r):
        global WIN
        app = QApplication(sys.argv)
        WIN = QWidget()
        WIN.resize(900, 700)
        fast = qv.QvPlotFast(WIN, 0, 0, 400, 300)
        lamp = qv.QvLamp(WIN, 420, 0, 100, 100)
        plot = qv.QvPlot(WIN, 0, 320, 400, 300)
        mon = qv.QvMonitor(WIN, 420, 320, 400, 300) if PANEL == "monitor" else None
        if PANEL == "figure":
            panel = qv.QvFigure(WIN, 420, 320, 400, 300)
            fig = matplotlib.figure.Figure()
            fig.add_subplot(111).plot([0, 1, 0])
            panel.setValueFig(fig)
        gen = dsp.QvGenerator(N=256, T=20)
        gen.addCallBack2DX(fast.setValue2DX)
        gen.setValueSingle(0)
        stop = threading.Event()
        def stops():
            k = 0
            while not stop.is_set():
                k += 1
                lamp.setValueSingle(1 + k %% 2)
                time.sleep(0.005)
        def never():
            x = np.linspace(0, 1, 200)
            while True:
                plot.setValue2D(x, np.sin(x * (r + 1)))
                if mon is not None:
                    mon.setValue2D1(x, np.cos(x))
                time.sleep(0.005)
        t1 = threading.Thread(target=stops, daemon=True)
        t2 = threading.Thread(target=never, daemon=True)
        t1.start()
        t2.start()
        WIN.show()
        def fed():  # the window closes once every control showed its worker's calls
            return fast.dataLine.count() > 0 and len(plot.ax.lines) > 0 and lamp.v != 0
        t0 = time.monotonic()
        def poll():
            if fed() or time.monotonic() - t0 > %(deadline)d / 2:
                WIN.close()
            else:
                QTimer.singleShot(20, poll)
        QTimer.singleShot(20, poll)
        rc = app.exec_()
        shown = fed()
        if WORKERS == "stopped":
            stop.set()
            t1.join()
            gen.setValueSingle(0)
        runs.append((fast, plot))
        if APP == "deleted":
            sip.delete(app)
        return rc, shown

    for r in range(RUNS):
        print("run", r, run(r), flush=True)
        gc.collect()
    # The controls of a run whose application has gone: a call on this
    # thread is refused, a worker's call never runs.
    fast, plot = runs[0]
    before = [line.get_ydata().tolist() for line in plot.ax.lines]
    try:
        plot.setValue2D(np.arange(3.0), np.arange(3.0))
        print("old plot: ran", flush=True)
    except RuntimeError as e:
        print("old plot: RuntimeError", e, flush=True)
    print("old plot unchanged:", before == [line.get_ydata().tolist() for line in plot.ax.lines], flush=True)
    w = threading.Thread(target=fast.setValue2D, args=(np.arange(3.0), np.arange(3.0)))
    w.start()
    w.join()
    time.sleep(0.1)
    print("done", flush=True)
"""

CASES = {
    # (workers, runs, application, extra panel)
    "two-runs-workers-left": ("left", 2, "local", None),
    "two-runs-workers-stopped": ("stopped", 2, "local", None),
    "three-runs-monitor": ("left", 3, "local", "monitor"),
    "three-runs-figure-panel": ("stopped", 3, "local", "figure"),
    "application-deleted-and-made-anew": ("left", 3, "deleted", None),
}


@pytest.mark.parametrize("case", sorted(CASES))
def test_an_instrument_function_runs_again_in_one_process(case):
    workers, runs, app, panel = CASES[case]
    code = SCRIPT % dict(deadline=DEADLINE, workers=workers, runs=runs, app=app, panel=panel)
    rc, out, err = run_snippet(code, env={"MPLBACKEND": None})
    assert "HUNG" not in err, out + err
    assert rc == 0, "exit %d\n%s%s" % (rc, out, err[-3000:])
    for r in range(runs):
        assert "run %d (0, True)" % r in out, out + err
    assert "old plot: RuntimeError" in out and "old plot unchanged: True" in out, out + err
    assert "done" in out and "Traceback" not in err, out + err
