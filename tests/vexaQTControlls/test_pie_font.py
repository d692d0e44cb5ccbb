"""The pie charts of both toolkits ask matplotlib for their font family only
where it is installed, else for matplotlib's default family: no "findfont"
warning is printed.  Where the family is installed (faked with a font
manager entry named after it, served by another font's file) its labels use
it.  In a child process: the font manager and rcParams are process-wide."""
import pytest

from tests.helpers import run_snippet

CODE = """
    import sys, tkinter as tk
    import matplotlib
    from matplotlib import font_manager as fm
    from PyQt5.QtWidgets import QApplication, QWidget
    import vexa.vexaQTControlls as qv
    import vexa.vexaControlls as tv
    serif = fm.findfont("DejaVu Serif")
    if %(installed)r:
        fm.fontManager.ttflist.append(fm.FontEntry(fname=serif, name="FangSong"))
    app = QApplication([])
    w = QWidget()
    qp = qv.QvPlotPie(w, 0, 0, 300, 300, "t", ["a", "b"], [1, 2])
    for i in range(3):
        qp.setValue2DStringSingle(["a", "b", "c"], [1, 2, 3 + i])
    root = tk.Tk()
    tp = tv.QvPlotPie(root, 0, 0, 300, 300, "t", ["a", "b"], [1, 2])
    tp.setValue2DStringSingle(["a", "b", "c"], [1, 2, 3])
    root.update()
    print(matplotlib.rcParams["font.sans-serif"])
    print([fm.findfont(p.ax.texts[0].get_fontproperties()) == serif for p in (qp, tp)])
"""


@pytest.mark.parametrize("installed, family, served", [
    (False, ["DejaVu Sans"], [False, False]),
    (True, ["FangSong"], [True, True]),
])
def test_pie_font_family_is_one_matplotlib_has(installed, family, served):
    rc, out, err = run_snippet(CODE % dict(installed=installed))
    assert rc == 0, err[-3000:]
    assert "findfont" not in err, err[-3000:]
    lines = out.strip().splitlines()
    assert eval(lines[-2]) == family and eval(lines[-1]) == served, out
