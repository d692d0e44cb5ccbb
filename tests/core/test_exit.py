"""Interpreter exit while workers are busy in native code: no crash, ever.

Each case runs 20 times in fresh interpreters (several at once; fewer in the
sanitizer lane)."""
import os
from concurrent.futures import ThreadPoolExecutor

import pytest

from tests.helpers import run_snippet, runs

RUNS = runs(20)

CASES = {
    # a worker hands chart updates to the Tk thread; the script ends without a main loop
    "hand-over": """
        import threading, tkinter as tk, numpy as np
        import vexa.vexaControlls as qv
        win = tk.Tk()
        p = qv.QvPlotFast(win, 0, 0, 400, 300)
        x = np.random.rand(5000)
        def feed():
            while True:
                p.setValue2DX(0.001, x)
        threading.Thread(target=feed, daemon=True).start()
        win.update()
        import time; time.sleep(0.05)
    """,
    # a daemon thread inside a kernel that runs without the GIL
    "DFT": """
        import threading, time, numpy as np
        import vexa.vexaDSP as dsp
        x = np.random.rand(6000)
        threading.Thread(target=lambda: [dsp.DFT(6000, x) for _ in iter(int, 1)], daemon=True).start()
        time.sleep(0.05)
    """,
    "LT97": """
        import threading, time, numpy as np
        import vexa.vexaDSP as dsp
        x = np.random.rand(2 ** 21)
        threading.Thread(target=lambda: [dsp.LT97(x) for _ in iter(int, 1)], daemon=True).start()
        time.sleep(0.05)
    """,
    # a timer subscriber spending most of a second in a kernel when the script ends
    "timer": """
        import time, numpy as np
        import vexa.vexaDSP as dsp
        x = np.random.rand(20000)
        t = dsp.VEXATimer(1)
        t.addCallBackSingle(lambda tt: dsp.CFT(1000, 10000, 0, 500, 20000, x))
        t.setValueSingle(0)
        time.sleep(0.2)
    """,
}


@pytest.mark.parametrize("case", sorted(CASES))
def test_exit_while_a_worker_is_in_native_code_never_crashes(case):
    with ThreadPoolExecutor(4) as pool:
        results = list(pool.map(lambda _: run_snippet(CASES[case], timeout=60), range(RUNS)))
    bad = [(rc, err[-400:]) for rc, _, err in results if rc != 0 or "terminate called" in err]
    assert not bad, f"{len(bad)} of {RUNS} runs failed: {bad[0]}"


def test_generator_started_before_the_main_loop_feeds_its_chart_once_the_loop_runs(snippet):
    code = """
        import time, tkinter as tk
        import vexa.vexaControlls as qv, vexa.vexaDSP as dsp
        win = tk.Tk()
        chart = qv.QvPlotFast(win, 0, 0, 400, 300)
        line = qv.QvPlot(win, 0, 300, 400, 300)
        gen = dsp.QvGenerator(N=1024, T=20)
        gen.addCallBack2DX(chart.setValue2DX)
        gen.addCallBack2D(line.setValue2D)
        gen.setValueSingle(0)
        time.sleep(1.5)  # set-up taking a while before the loop starts
        assert chart.L == 0, "drawn before the loop ran"
        end = time.monotonic() + 30
        def look():  # the loop runs until both charts are drawn (however slow the machine)
            if (chart.L != 0 and len(line.ax.lines) > 0) or time.monotonic() > end:
                win.quit()
            else:
                win.after(20, look)
        win.after(20, look)
        win.mainloop()
        print("alive", gen.Rec.is_alive(), "drawn", chart.L != 0, len(line.ax.lines) > 0)
        gen.setValueSingle(0)
    """
    rc, out, err = snippet(code)
    assert rc == 0, err
    assert "alive True drawn True True" in out, out + err


def test_a_save_waiting_for_a_fifo_reader_that_comes_during_finalisation_ends_quietly(snippet, tmp_path):
    """A daemon thread's save waits in open() for a FIFO's reader, who comes
    only as the interpreter finalises (a __main__ object's __del__, which
    keeps finalisation going until the save has returned from open()): the
    saver waits for the end of the process, never taking the GIL back."""
    fifo = tmp_path / "design.xml"
    os.mkfifo(fifo)
    code = """
        import os, threading, time
        import vexa.vexaCodeGenerator as gen
        fifo = %r
        p = gen.VEXAParser(); p.newXML(); p.writeBlock("A", "1")
        # its frames keep no __main__ object alive
        saver = threading.Thread(target=p.saveXML, args=(fifo,), daemon=True)
        saver.start()
        def syscall(t, os=os):  # the number of the system call thread t is in, None once it has ended
            try:
                fd = os.open("/proc/self/task/%%d/syscall" %% t, os.O_RDONLY)
            except OSError:
                return None
            try:
                return os.read(fd, 100).split()[0].decode()
            finally:
                os.close(fd)
        OPENAT, SLEEP = "257", "230"  # x86-64: openat, clock_nanosleep
        while syscall(saver.native_id) != OPENAT:
            time.sleep(0.005)
        class Late:
            def __del__(self, os=os, time=time, syscall=syscall, t=saver.native_id, fifo=fifo):
                os.write(1, b"finalising\\n")
                r = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)  # the save's open returns
                end = time.monotonic() + 30
                while syscall(t) not in (None, SLEEP) and time.monotonic() < end:
                    time.sleep(0.005)  # lets the GIL go: a saver taking it back is ended here
                os.write(1, b"saver %%s\\n" %% str(syscall(t)).encode())
                os.close(r)
        late = Late()
    """ % str(fifo)
    rc, out, err = snippet(code)
    assert "finalising" in out, out + err
    assert rc == 0 and "terminate called" not in err, out + err
    assert "saver 230" in out, out + err  # it waits for the end of the process
