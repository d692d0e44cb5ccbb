"""The example instrument runs for real: main loop patched to drive it, resize
the window once and close it; no Tk callback may fail."""
import os

from tests.helpers import STEPS

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXAMPLE = os.path.join(ROOT, "vexa", "main", "VEXAExample_Spectrum.py")

DRIVE = STEPS + """
import runpy, sys, tkinter as tk
real = tk.Misc.mainloop
seen = []

def patched(self, n=0):
    g = sys.modules["__main__"].__dict__
    gen = lambda: g["mGenerator1"]
    width = lambda: g["mPlot1"].chart.get_tk_widget().winfo_width()
    def turn():
        g["mHScale1"].ax.set(500)
        g["mHScale1"].ax.event_generate("<ButtonRelease-1>", x=5, y=5)
    def square():
        seen.append(width())
        g["mButton2"].ax.event_generate("<ButtonPress-1>", x=5, y=5)
        g["mButton2"].ax.event_generate("<ButtonRelease-1>", x=5, y=5)
    def stuck(left):
        print("stuck", left)
        g["winClose"]()
    run_steps(self.after, [
        (lambda: g["mHScale1"].ax.winfo_viewable() and g["mButton2"].ax.winfo_viewable(), turn),  # shown
        (lambda: gen().F == 500, lambda: self.geometry("1000x760")),
        (lambda: g["mWidSize"].wNew == 1000 and width() > 580, square),
        (lambda: gen().mtype == 1 and abs(float(g["mLabel3"].data) - 500) < 5, g["winClose"]),
    ], stuck)
    real(self, n)

tk.Misc.mainloop = patched
g = runpy.run_path(%r, run_name="__main__")
print("F", g["mGenerator1"].F, "type", g["mGenerator1"].mtype)
print("size", g["mWidSize"].wNew, g["mWidSize"].hNew, seen[0])
print("wave", len(g["mPlot1"].x), "curve", g["mPlotFast1"].L != 0)
print("measured", g["mLabel3"].data)
"""


def test_example_runs_resizes_and_closes(snippet):
    rc, out, err = snippet(DRIVE % EXAMPLE)
    assert rc == 0, err
    assert "Exception in Tkinter callback" not in err and "Traceback" not in err, err
    lines = dict(line.split(" ", 1) for line in out.splitlines())
    assert "stuck" not in lines, out
    f, _, kind = lines["F"].split()
    assert float(f) == 500 and kind == "1"
    size = lines["size"].split()
    assert size[:2] == ["1000", "760"] and int(size[2]) > 580
    assert lines["wave"] == "4096 curve True"
    assert abs(float(lines["measured"]) - 500) < 5


def test_example_without_display_writes_a_screenshot(snippet, tmp_path):
    shot = tmp_path / "shot.png"
    rc, out, err = snippet("import runpy; runpy.run_path(%r, run_name='__main__')" % EXAMPLE, timeout=90,
                           env={"VEXA_DEMO_SECONDS": "1.5", "VEXA_DEMO_SHOT": str(shot)})
    assert rc == 0, err
    assert "Exception in Tkinter callback" not in err and "Traceback" not in err, err
    from PIL import Image

    im = Image.open(shot)
    assert im.size == (860, 660)
    assert len(set(im.convert("RGB").getdata())) > 20  # charts, not a blank window
