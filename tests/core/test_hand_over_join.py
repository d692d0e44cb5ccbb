"""A callback that runs inside the round taking a worker's calls and joins
that worker: the worker's wait is not renewed by the round that stays
running, so it ends within its bound and the join returns.  Qt's knob fires
its callbacks when a handed-over setValueSingle runs; the Tk twin is a
knob subclass that does the same on the GUI thread.  Each case runs in a
child process with a watchdog: a frozen window prints HUNG and exits 3."""
import pytest

from tests.core.test_hand_over_main_ended import child

KNOB = {
    "qt": """
        from PyQt5.QtCore import QTimer
        from PyQt5.QtWidgets import QApplication, QWidget
        import vexa.vexaQTControlls as qv
        app = QApplication([])
        win = QWidget()
        knob = qv.QvKnob(win, 10, 10, 200, 200)
        lcd = qv.QvLCDNumber(win, 220, 10, 150, 60)
        win.show()
        def run():
            app.exec_()
    """,
    "tk": """
        import tkinter as tk
        import vexa.vexaControlls as qv
        win = tk.Tk()
        class Knob(qv.QvKnob):
            # Reports each value it is set to, on the GUI thread.
            def setValueSingle(self, v):
                super().setValueSingle(v)
                if threading.current_thread() is threading.main_thread():
                    for f in list(self.callBack):
                        f(v)
        knob = Knob(win, 10, 10, 200, 200)
        lcd = qv.QvLabel(win, 220, 10, 150, 60)
        def run():
            win.mainloop()
    """,
}


@pytest.mark.parametrize("toolkit", ["qt", "tk"])
def test_a_callback_that_joins_its_feeder_does_not_freeze_the_window(toolkit):
    rc, out, err = child(KNOB[toolkit] + """
        stop = threading.Event()
        def feed():
            v = 0
            while not stop.is_set():
                v = (v + 1) % 100
                knob.setValueSingle(v)
                time.sleep(0.001)
        th = threading.Thread(target=feed)
        def cb(v):
            lcd.setValueSingle(v)
            if v >= 50 and not stop.is_set():
                time.sleep(0.005)
                stop.set()
                th.join()
                print("joined", flush=True)
                win.after(0, win.destroy) if hasattr(win, "after") else win.close()
        knob.addCallBackSingle(cb)
        th.start()
        run()
        print("script done")
    """)
    assert "HUNG" not in err, err
    assert rc == 0, err
    assert "joined" in out and "script done" in out, out + err
    assert "Traceback" not in err, err
