"""The largest cases the work bounds accept, each in a fresh process on the
real toolkit (Tk under the display, Qt offscreen): the seconds from the call
until the widgets were first shown (grid controls), or of the simulation
(QvTester), and the refusal one step beyond.  The bounds are set so that each
largest case takes about a second.

    xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 bench/bench_bounds.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os
import subprocess

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

GRID = """
import sys, time
sys.path.insert(0, %(root)r)
kit, cls, N, M = %(kit)r, %(cls)r, %(N)d, %(M)d
if kit == "tk":
    import tkinter as tk
    import vexa.vexaControlls as qv
    root = tk.Tk()
    win = tk.Frame(root, width=800, height=600)
    win.pack()
    shown = root.update
else:
    from PyQt5.QtWidgets import QApplication, QWidget
    app = QApplication([])
    win = QWidget()
    win.resize(800, 600)
    win.show()
    import vexa.vexaQTControlls as qv
    shown = app.processEvents
t0 = time.perf_counter()
c = getattr(qv, cls)(win, 0, 0, 800, 600, N=N, M=M)
shown()
t1 = time.perf_counter()
try:
    getattr(qv, cls)(win, 0, 0, 800, 600, N=N + 1, M=M)
    refused = "NOT refused"
except ValueError:
    refused = "refused in %%.3f s" %% (time.perf_counter() - t1)
print("%%-3s %%-12s %%5d x %%-5d made and shown %%6.2f s; one row more: %%s" %% (kit, cls, N, M, t1 - t0, refused))
"""

TESTER = """
import sys, time
sys.path.insert(0, %(root)r)
import numpy as np
import vexa.vexaDSP as dsp
q = dsp.QvTester(msys=0)
q.setHS(%(text)r)
for n in (%(n)d, %(n)d + 1):
    F = np.random.default_rng(1).standard_normal(n)
    t0 = time.perf_counter()
    try:
        q.setValue2DX(0.001, F)
        print("QvTester order %%3d  %%7d samples simulated in %%6.2f s" %% (%(order)d, n, time.perf_counter() - t0))
    except ValueError:
        print("QvTester order %%3d  %%7d samples refused in %%.3f s" %% (%(order)d, n, time.perf_counter() - t0))
"""


CASE = """
import sys, time
sys.path.insert(0, %(root)r)
import numpy as np
kit = %(kit)r
if kit == "tk":
    import tkinter as tk
    import vexa.vexaControlls as qv
    root = tk.Tk()
    win = tk.Frame(root, width=800, height=600)
    win.pack()
    shown = root.update
elif kit == "qt":
    from PyQt5.QtWidgets import QApplication, QWidget
    app = QApplication([])
    win = QWidget()
    win.resize(800, 600)
    win.show()
    import vexa.vexaQTControlls as qv
    shown = app.processEvents
else:
    shown = lambda: None
import vexa.vexaDSP as dsp
def case(a):
%(code)s
texts = {n: ",".join(["ab"] * n) for n in %(texts)r}  # texts made before the clock starts
t0 = time.perf_counter()
case(%(a)r)
shown()
t1 = time.perf_counter()
try:
    case(%(beyond)r)
    refused = "NOT refused"
except (ValueError, MemoryError):
    refused = "refused in %%.3f s" %% (time.perf_counter() - t1)
print("%%-3s %%-44s made and shown %%6.2f s; %%r: %%s" %% (kit, %(name)r, t1 - t0, %(beyond)r, refused))
"""

# (toolkit, what, the body of case(a), the largest a accepted, one beyond)
CASES = [
    ("qt", "QvList 3000 x 3000 cells", "    qv.QvList(win, 0, 0, 800, 600, N=a, M=a)", 3000, 3900),
    ("qt", "QvList 1 x 1 300 000 columns", "    qv.QvList(win, 0, 0, 800, 600, N=1, M=a)", 1300000, 1400000),
    ("qt", "QvArrayX canvas 3500 x 3500 + one setValue2D",
     "    c = qv.QvArrayX(win, 0, 0, a, a)\n    c.setValue2D(np.linspace(0, 10000, 1000), np.random.rand(1000) * 0.4)",
     3500, 3501),
    ("qt", "QvMeshFast canvas 3500 x 3500", "    qv.QvMeshFast(win, 0, 0, a, a)", 3500, 3501),
    ("qt", "QvArrayX 400 000 baselines (h 600 / dy)", "    qv.QvArrayX(win, 0, 0, 800, 600, dy=600 / a)", 400000,
     400100),
    ("tk", "QvwaterFall.addFrame 700 frames x 64", "    qv.QvwaterFall(win, 0, 0, 800, 600).addFrame(a, np.arange(64), np.ones(64), 0)",
     700, 10000),
    ("tk", "QvwaterFall.addFrame 9000 frames x 64 (largest)",
     "    qv.QvwaterFall(win, 0, 0, 800, 600).addFrame(a, np.arange(64), np.ones(64), 0)", 9000, 9500),
    ("qt", "QvwaterFall.addFrame 9000 frames x 64 (largest)",
     "    qv.QvwaterFall(win, 0, 0, 800, 600).addFrame(a, np.arange(64), np.ones(64), 0)", 9000, 9500),
    ("tk", "QvFigure figure 32700 x 100 px",
     "    import matplotlib.figure as mf\n    qv.QvFigure(win, 0, 0, 300, 200).setValueFig(mf.Figure(figsize=(a / 100, 1), dpi=100))",
     32700, 33000),
    ("", "QvTester.setMCK 107 masses (N 16)",
     "    dsp.QvTester(msys=0, N=16).setMCK(a, np.eye(a), 0.01 * np.eye(a), np.eye(a))", 107, 108),
    ("", "QvPdfCdf 10 000 000 bin edges over 4096 samples",
     "    dsp.QvPdfCdf(M=a).setValue2DX(0.001, np.random.default_rng(1).random(4096))", 10**7, 10**7 + 1),
    ("", "QvArduino 8 channel buffers of 8 388 608 samples",
     "    import vexa.vexaSerial as ser\n    ser.QvArduino(100, a)", 2**23, 2**23 + 1),
    ("", "QvTester.setMCK 100 masses (N 4096)",
     "    dsp.QvTester(msys=0).setMCK(a, np.eye(a), 0.01 * np.eye(a), np.eye(a))", 100, 101),
    ("tk", "QvRadioBut 2000 items", "    qv.QvRadioBut(win, 0, 0, 800, 600, txt=','.join(['i'] * a))", 2000, 2001),
    ("tk", "QvCheckButton 2000 items", "    qv.QvCheckButton(win, 0, 0, 800, 600, txt=','.join(['i'] * a))", 2000,
     2001),
    ("tk", "QvHButtonGroup 4000 items", "    qv.QvHButtonGroup(win, 0, 0, 800, 600, txt=','.join(['i'] * a))", 4000,
     4001),
    ("tk", "QvComboBox 1 000 000 items", "    qv.QvComboBox(win, 0, 0, 800, 30, txt=','.join(['i'] * a))", 10**6,
     10**6 + 1),
    ("qt", "QvRadioBut 6000 items", "    qv.QvRadioBut(win, 0, 0, 800, 600, txt=','.join(['i'] * a))", 6000, 6001),
    ("qt", "QvCheckButton 6000 items", "    qv.QvCheckButton(win, 0, 0, 800, 600, txt=','.join(['i'] * a))", 6000,
     6001),
    ("qt", "QvVButtonGroup 10000 items", "    qv.QvVButtonGroup(win, 0, 0, 800, 600, txt=','.join(['i'] * a))", 10000,
     10001),
    ("qt", "QvComboBox 500 000 items", "    qv.QvComboBox(win, 0, 0, 800, 30, txt=','.join(['i'] * a))", 500000,
     500001),
    ("tk", "QvOptionMenu 50 000 items", "    qv.QvOptionMenu(win, 0, 0, 800, 30, txt=','.join(['i'] * a))", 50000,
     50001),
    ("tk", "QvOptionMenu.updateItems 50 000 items",
     "    qv.QvOptionMenu(win, 0, 0, 800, 30).updateItems(','.join(['i'] * a))", 50000, 50001),
    ("tk", "QvNoteBook 14 000 pages", "    qv.QvNoteBook(win, 0, 0, 800, 600, txt=','.join(['i'] * a))", 14000, 14001),
    ("tk", "QvListBox 2 000 000 rows", "    qv.QvListBox(win, 0, 0, 800, 600, txt=','.join(['i'] * a))", 2 * 10**6,
     2 * 10**6 + 1),
    ("tk", "QvListBox.updateItems 30 000 rows",
     "    qv.QvListBox(win, 0, 0, 800, 600).updateItems(','.join(['i'] * a))", 30000, 30001),
    ("qt", "QvNoteBook 12 000 pages", "    qv.QvNoteBook(win, 0, 0, 800, 600, txt=','.join(['i'] * a))", 12000, 12001),
    ("qt", "QvListBox 300 000 rows", "    qv.QvListBox(win, 0, 0, 800, 600, txt=','.join(['i'] * a))", 300000,
     300001),
    # Texts split for their first few items only: the split is the work.
    ("tk", "QvMenuBut 10 000 000 items", "    qv.QvMenuBut(win, 0, 0, 80, 30, 'red', 'blue', 'M', texts[a], 0)",
     10**7, 10**7 + 1),
    ("qt", "QvOptionMenu 10 000 000 items", "    qv.QvOptionMenu(win, 0, 0, 800, 30, txt=texts[a])", 10**7,
     10**7 + 1),
]


def run(code, limit=120):
    try:
        r = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=limit,
                           env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    except subprocess.TimeoutExpired as e:
        print((e.stdout or b"").decode().strip(), "... still running after %d s" % limit, flush=True)
        return
    print(r.stdout.strip() or "exit %d: %s" % (r.returncode, (r.stderr.strip().splitlines() or [""])[-1]),
          flush=True)


def main():
    for kit, cls, n, m in (("tk", "QvSubImages", 50, 50), ("tk", "QvList", 25, 40), ("qt", "QvSubImages", 50, 100)):
        run(GRID % dict(root=ROOT, kit=kit, cls=cls, N=n, M=m))
    for order in (1, 10, 50, 100, 200):
        n = int(1e9 / (5000 + order**2))  # QvTester's bound: samples x (5000 + order^2) <= 1e9
        text = "1/(s+1)" if order == 1 else "1/(" + "*".join(["(s+1)**100"] * (order // 100) +
                                                              ["(s+1)**%d" % (order % 100)] * (order % 100 > 0)) + ")"
        run(TESTER % dict(root=ROOT, text=text, n=n, order=order))
    for kit, name, code, a, beyond in CASES:
        texts = (a, beyond) if "texts[a]" in code else ()
        run(CASE % dict(root=ROOT, kit=kit, name=name, code=code, a=a, beyond=beyond, texts=texts))


if __name__ == "__main__":
    main()
