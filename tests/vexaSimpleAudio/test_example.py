"""The WAV analysis example runs for real on a generated file, with its sound
going to the null sink: main loop patched to press Play, resize the window
and close it; no Tk callback may fail."""
import os

from tests.helpers import STEPS

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXAMPLE = os.path.join(ROOT, "vexa", "main", "VEXAExample_Play.py")

PATCH = STEPS + """
import runpy, sys, tkinter as tk
real = tk.Misc.mainloop
seen = {}

def patched(self, n=0):
    g = sys.modules["__main__"].__dict__
    def press(b):
        b.ax.event_generate("<ButtonPress-1>", x=5, y=5)
        b.ax.event_generate("<ButtonRelease-1>", x=5, y=5)
"""

DRIVE = PATCH + """    width = lambda: g["mPlot1"].chart.get_tk_widget().winfo_width()
    def look():
        p = g["mPlay1"]
        seen.update(st=p.st, label=p.ax.cget("text"), shown=int(p.sum * (p.T / 1000)), wave=len(g["mPlot1"].x),
                    spectrum=g["mPlotFast1"].L != 0,
                    width=width(), file=g["mLabel2"].ax.cget("text"))
        g["winClose"]()
    def stuck(left):
        print("stuck", left)
        g["winClose"]()
    run_steps(self.after, [
        (lambda: g["mButton2"].ax.winfo_viewable(), lambda: press(g["mButton2"])),  # once shown
        (lambda: g["mPlay1"].st == 1, lambda: self.geometry("1000x760")),
        (lambda: g["mWidSize"].wNew == 1000 and width() > 580 and hasattr(g["mPlot1"].x, "__len__")
         and g["mPlotFast1"].L != 0, look),
    ], stuck)
    real(self, n)

tk.Misc.mainloop = patched
sys.argv = [%r, %r]
g = runpy.run_path(%r, run_name="__main__")
print("player", seen["st"], seen["label"], g["mPlay1"].st, g["mPlay1"].tid, seen["shown"])
print("charts", seen["wave"], seen["spectrum"], seen["width"])
print("size", g["mWidSize"].wNew, g["mWidSize"].hNew)
print("file", seen["file"])
"""


def test_example_plays_a_wav_file(null_sink, snippet, media):
    rc, out, err = snippet(DRIVE % (EXAMPLE, str(media["wav"]), EXAMPLE), env=null_sink)
    assert rc == 0, err
    assert "Exception in Tkinter callback" not in err and "Traceback" not in err, err
    lines = dict(line.split(" ", 1) for line in out.splitlines())
    assert "stuck" not in lines, out
    st, _, label, st_end, tid_end, shown = lines["player"].split()  # "1 Play: 1 0 None 1"
    assert (st, st_end, tid_end) == ("1", "0", "None")  # playing once resized, stopped by the close
    assert label == shown and int(label) < 3  # whole seconds played of the three
    wave, spectrum, width = lines["charts"].split()
    assert wave == "8820" and spectrum == "True" and int(width) > 580
    assert lines["size"] == "1000 760"
    assert lines["file"] == "tone.wav"


def test_work_folder_set_up_copies_all_six_files(snippet, tmp_path):
    rc, out, err = snippet("""
        import os
        os.chdir(%r)
        import vexa.vexaCodeGenerator as gen
        gen.setVEXA()
        print("files", sorted(os.listdir(".")))
    """ % str(tmp_path))
    assert rc == 0, err
    files = dict(line.split(" ", 1) for line in out.splitlines() if line.startswith("files "))["files"]
    assert files == str(sorted(["Moltara.py", "VEXA_PPT.py", "ffmpeg.txt", "Example_Piano.py", "Example_Spectrum.py",
                                "Example_Play.py"]))
    with open(EXAMPLE, "rb") as f:
        assert (tmp_path / "Example_Play.py").read_bytes() == f.read()
    assert "Example_Play.py：    VEXA控件实现的WAV音频文件分析样例" in out


SILENT = PATCH + """    def look(key):
        seen[key] = (g["mPlay1"].st, g["sbar"].cget("text"), len(g["mPlot1"].x), g["mPlotFast1"].L != 0)
    def stop():
        look("playing")
        press(g["mButton2"])
        look("stopped")
        self.after(400, g["winClose"])
    run_steps(self.after, [
        (lambda: g["mButton2"].ax.winfo_viewable(), lambda: press(g["mButton2"])),  # once shown
        (lambda: hasattr(g["mPlot1"].x, "__len__"), stop),  # the silent ticks fill the charts (x is 0 before)
    ], lambda left: g["winClose"]())
    real(self, n)

tk.Misc.mainloop = patched
sys.argv = [%r, %r]
runpy.run_path(%r, run_name="__main__")
for k in ("playing", "stopped"):
    print(k, repr(seen[k]))
"""


def test_example_without_sound_device_reports_it_and_still_analyses(snippet, media, tmp_path):
    # PortAudio finds no device: no sound server to reach (and no sound card here).
    env = {"PULSE_SERVER": "unix:%s" % (tmp_path / "none")}
    rc, out, err = snippet(SILENT % (EXAMPLE, str(media["wav"]), EXAMPLE), env=env, timeout=90)
    assert rc == 0, err
    assert "Exception in Tkinter callback" not in err and "Traceback" not in err, err
    assert "ALSA lib" not in err and "jack" not in err.lower(), err  # the probing prints nothing
    r = {k: eval(v) for k, v in (line.split(" ", 1) for line in out.splitlines())}
    st, status, wave, spectrum = r["playing"]
    assert st == 1 and wave == 8820 and spectrum
    assert status == "No sound output: no sound output device found (analysing without sound)"
    assert r["stopped"][:2] == (0, "Ready")
