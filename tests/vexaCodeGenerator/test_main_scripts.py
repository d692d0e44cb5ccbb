"""The scripts the work-folder set-up copies run for real: the keyboard
instrument plays into a PulseAudio null sink (main loop patched to press
keys, resize and quit), the designer note and the companion print and end."""
import os

from tests.helpers import ROOT, STEPS

MAIN = os.path.join(ROOT, "vexa", "main")

DRIVE = STEPS + """
import runpy, subprocess, sys, tkinter as tk
real = tk.Misc.mainloop

def patched(self, n=0):
    g = sys.modules["__main__"].__dict__
    def keys():
        b = g["mHBGroup1"].ax[5]                       # white key A
        b.event_generate("<ButtonPress-1>", x=5, y=200)
        b.event_generate("<ButtonRelease-1>", x=5, y=200)
        print("white", g["mLabel1"].getValueString(), "|", g["sbar"].cget("text"))
        inputs = subprocess.run(["pactl", "list", "sink-inputs", "short"], capture_output=True, text=True).stdout
        print("inputs", inputs.strip().replace("\\t", " "))
        g["mHScale1"].setValueSingle(1)
        g["mButton3"].ax.event_generate("<ButtonPress-1>", x=5, y=5)   # black key F#
        g["mButton3"].ax.event_generate("<ButtonRelease-1>", x=5, y=5)
        print("black", g["mLabel1"].getValueString())
        g["mComboBox1"].setValueSingle(3)
        self.focus_force()
    def key():
        self.event_generate("<Key>", keysym="k")             # C one octave up, square tone
        print("key", g["mLabel1"].getValueString(), len(g["mPlot1"].x))
    def size():
        print("size", g["mWidSize"].wNew, g["mWidSize"].hNew, g["mHBGroup1"].ax[0].winfo_width())
        self.destroy()
    def stuck(left):
        print("stuck", left)
        self.destroy()
    shown = lambda: self.winfo_viewable() and g["mHBGroup1"].ax[5].winfo_viewable() and g["mButton3"].ax.winfo_viewable()
    run_steps(self.after, [
        (shown, keys),  # events reach a widget once it is on screen
        (lambda: self.focus_get() is not None, key),  # a key reaches the window that has the focus
        (lambda: True, lambda: self.geometry("1000x600")),
        (lambda: (g["mWidSize"].wNew, g["mWidSize"].hNew) == (1000, 600) and g["mHBGroup1"].ax[0].winfo_width() > 105,
         size),
    ], stuck)
    real(self, n)

tk.Misc.mainloop = patched
runpy.run_path(%r, run_name="__main__")
"""


def test_piano_plays_into_the_null_sink(null_sink, snippet):
    rc, out, err = snippet(DRIVE % os.path.join(MAIN, "VEXAExample_Piano.py"), env=null_sink)
    assert rc == 0, err
    assert "Exception in Tkinter callback" not in err and "Traceback" not in err, err
    lines = dict(line.split(" ", 1) for line in out.splitlines())
    assert lines["white"] == "A4  440.00 Hz | Playing A4"
    assert "s16le 1ch 22050Hz" in lines["inputs"]  # the note's stream reached the sound server
    assert lines["black"] == "F#5  739.99 Hz"
    assert lines["key"] == "C6  1046.50 Hz 441"
    w, h, key = lines["size"].split()
    assert (w, h) == ("1000", "600") and int(key) > 105


def test_piano_without_a_sound_server_says_so(snippet, tmp_path):
    env = {"PULSE_SERVER": "unix:%s" % (tmp_path / "none"), "PULSE_RUNTIME_PATH": str(tmp_path)}
    rc, out, err = snippet(DRIVE % os.path.join(MAIN, "VEXAExample_Piano.py"), env=env)
    assert rc == 0, err
    assert "Exception in Tkinter callback" not in err, err
    white = dict(line.split(" ", 1) for line in out.splitlines())["white"]
    assert white.startswith("A4  440.00 Hz | ")  # the status bar tells whether it played


def test_designer_note_and_companion(snippet):
    rc, out, err = snippet("import runpy; runpy.run_path(%r, run_name='__main__')" % os.path.join(MAIN, "MoltaraIDEX.py"))
    assert rc == 0 and "not part of this package" in out, err
    rc, out, err = snippet("import runpy; runpy.run_path(%r, run_name='__main__')" % os.path.join(MAIN, "QvCodeSet.py"))
    assert rc == 0, err
    assert "   1 QvButton" in out and "addCallBackSingle(单值)" in out and "setValueFig(Matplotlib对象)" in out
