"""Tables and monitors Qt cannot make are refused before any widget exists
(run in a child process: Qt ends the whole process on them)."""

CHILD = """
import os
from PyQt5.QtWidgets import QApplication, QWidget
app = QApplication([])
w = QWidget()
import vexa.vexaQTControlls as qv
for N, M in ((10**9, 4), (3, 10**9), (2**14, 2**14), (10**9, 10**9)):
    try:
        qv.QvList(w, 0, 0, 300, 200, N=N, M=M)
    except ValueError:
        print("refused", N, M, len(w.children()))
real = os.sysconf
os.sysconf = lambda name: 1 if name == "SC_AVPHYS_PAGES" else real(name)  # no free memory left
try:
    qv.QvList(w, 0, 0, 300, 200, N=1000, M=1000)
except MemoryError:
    print("memory", len(w.children()))
os.sysconf = real
print("made", qv.QvList(w, 0, 0, 300, 200, N=1000, M=100).ax.rowCount())
try:
    qv.QvMonitor(w, 0, 0, 300, 200, wn=10**9)
except ValueError:
    print("monitor", len(w.children()))
m = qv.QvMonitor(w, 0, 0, 300, 200, wn=256)
try:
    m.clearFig(10**9)
except ValueError:
    print("clear", m.wn)
"""


def test_tables_and_monitors_qt_cannot_make(snippet):
    rc, out, err = snippet(CHILD, timeout=120)
    assert rc == 0, err
    lines = out.splitlines()
    assert lines[:4] == ["refused %d %d 0" % nm for nm in ((10**9, 4), (3, 10**9), (2**14, 2**14), (10**9, 10**9))]
    assert lines[4:6] == ["memory 0", "made 1000"]
    assert lines[6].startswith("monitor ") and lines[7] == "clear 256"
