"""Tables and monitors Qt cannot make are refused before any widget exists
(run in a child process: Qt ends the whole process on them)."""

BEYOND_QT = ((10**9, 4), (3, 10**9), (2**14, 2**14), (10**9, 10**9), (2**31 - 1, 0), (0, 2**31 - 1), (2**28 - 1, 1))

CHILD = """
import resource, time
from PyQt5.QtWidgets import QApplication, QWidget
app = QApplication([])
w = QWidget()
import vexa.vexaQTControlls as qv
for N, M in %r:
    try:
        qv.QvList(w, 0, 0, 300, 200, N=N, M=M)
    except ValueError:
        print("refused", N, M, len(w.children()))
try:
    qv.QvList(w, 0, 0, 300, 200, N=10**8, M=0)  # the column width fails before 10**8 rows are made
except ZeroDivisionError:
    print("no columns", len(w.children()))
def vm_kb():
    with open("/proc/self/status") as f:
        return next(int(l.split()[1]) for l in f if l.startswith("VmSize:"))
soft, hard = resource.getrlimit(resource.RLIMIT_AS)
limit = vm_kb() * 1024 + 300 * 2**20  # 225 MB of budget: no table of 800 MB
resource.setrlimit(resource.RLIMIT_AS, (limit, hard))
try:
    qv.QvList(w, 0, 0, 300, 200, N=10000, M=10000)
except MemoryError as e:
    print("memory", "may take" in str(e), len(w.children()))
resource.setrlimit(resource.RLIMIT_AS, (soft, hard))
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
""" % (BEYOND_QT,)


def test_tables_and_monitors_qt_cannot_make(snippet):
    rc, out, err = snippet(CHILD, timeout=120)
    assert rc == 0, err
    lines = out.splitlines()
    n = len(BEYOND_QT)
    assert lines[:n] == ["refused %d %d 0" % nm for nm in BEYOND_QT]
    assert lines[n:n + 3] == ["no columns 0", "memory True 0", "made 1000"]
    assert lines[n + 3].startswith("monitor ") and lines[n + 4] == "clear 256"


TILES = """
from PyQt5.QtWidgets import QApplication, QWidget
app = QApplication([])
w = QWidget()
import vexa.vexaQTControlls as qv
for N, M in ((10**9, 3), (3, 10**9), (-100, -100), (5001, 1), (71, 71)):
    try:
        qv.QvSubImages(w, 0, 0, 800, 600, N=N, M=M)
    except ValueError:
        print("refused", len(w.children()))
print("made", len(qv.QvSubImages(w, 0, 0, 800, 600, N=50, M=100).ax), len(qv.QvSubImages(w, 0, 0, 800, 600, N=-10**9).ax))
"""


def test_tile_grids_beyond_a_second_of_work_are_refused_first(snippet):
    # 10**9 rows raised MemoryError after 17 s and then hung at exit
    rc, out, err = snippet(TILES, timeout=300)
    assert rc == 0, err[-2000:]
    assert out.splitlines() == ["refused 0"] * 5 + ["made 5000 0"]
