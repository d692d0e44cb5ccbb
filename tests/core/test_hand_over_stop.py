"""How a worker's calls end: once the GUI loop has returned they stay
pending (the worker is not told) until a loop runs again, and a worker whose
`st` is set waits for nothing, so a Stop button that sets it and joins the
worker gets it back at once.  Each case runs in a child process."""
import textwrap

import pytest

SETUP = {
    "tk": """
        import tkinter as tk
        import vexa.vexaControlls as qv
        win = tk.Tk()
        def loop(ms, slot=None):
            if slot:
                win.after(ms // 2, slot)
            win.after(ms, win.quit)
            win.mainloop()
    """,
    "qt": """
        from PyQt5.QtCore import QTimer
        from PyQt5.QtWidgets import QApplication, QWidget
        import vexa.vexaQTControlls as qv
        app = QApplication([])
        win = QWidget()
        def loop(ms, slot=None):
            if slot:
                QTimer.singleShot(ms // 2, slot)
            QTimer.singleShot(ms, app.quit)
            app.exec_()
    """,
}
TOOLKITS = pytest.mark.parametrize("toolkit", ["tk", "qt"])


def child(snippet, toolkit, code):
    return snippet(textwrap.dedent(SETUP[toolkit]) + "import threading, numpy as np\n" + textwrap.dedent(code),
                   timeout=120)


@TOOLKITS
def test_calls_made_after_the_loop_returned_stay_pending_until_a_loop_runs(snippet, toolkit):
    rc, out, err = child(snippet, toolkit, """
        p = qv.QvPlot(win, 0, 0, 300, 200)
        x = np.arange(4.0)
        loop(200)
        def feed():
            for k in range(20):
                p.setValue2D(x, x * k)
        th = threading.Thread(target=feed, daemon=True); th.start(); th.join(60)
        print("ended", not th.is_alive(), "shown", p.ax.lines[0].get_ydata().tolist() if p.ax.lines else None)
        from tests.helpers import wait_until
        wait_until(lambda: p.ax.lines and p.ax.lines[0].get_ydata()[1] == 19, lambda: loop(100))
        print("later", p.ax.lines[0].get_ydata().tolist())
    """)
    assert rc == 0, err
    assert "ended True shown None" in out, out + err
    assert "later [0.0, 19.0, 38.0, 57.0]" in out, out + err
    assert "Error" not in err, err


@TOOLKITS
def test_a_stop_slot_that_sets_st_and_joins_gets_its_worker_back_at_once(snippet, toolkit):
    # The worker waits for the GUI thread, which waits in join(): without the
    # flag that wait would last a second.
    rc, out, err = child(snippet, toolkit, """
        p = qv.QvPlot(win, 0, 0, 300, 200)
        x = np.arange(100.0)
        class Feeder(threading.Thread):
            st = 0
            def run(self):
                while self.st == 0:
                    p.addValue2D(x, x)
        th = Feeder(daemon=True)
        def stop():
            th.st = 1
            th.join(0.8)
            print("stopped", not th.is_alive())
        th.start()
        loop(600, stop)
    """)
    assert rc == 0, err
    assert "stopped True" in out, out + err
