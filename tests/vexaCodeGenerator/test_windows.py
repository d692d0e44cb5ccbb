"""The two tool windows under Xvfb, driven by real button events: the text
dialog and the media converter (patched file dialog, fake ffmpeg/ffplay)."""
import os
import tkinter as tk

import pytest

import vexa.vexaCodeGenerator as gen
from tests.qvffmpeg.test_commands import named


@pytest.fixture
def tk_errors(tk_root, monkeypatch):
    """Exceptions raised in Tk callbacks, recorded instead of printed."""
    errors = []
    monkeypatch.setattr(tk_root, "report_callback_exception", lambda *exc: errors.append(exc[1]))
    yield errors


def release(widget):
    widget.event_generate("<ButtonPress-1>", x=5, y=5)
    widget.event_generate("<ButtonRelease-1>", x=5, y=5)


def placed(widget):
    i = widget.place_info()
    return tuple(int(i[k]) for k in ("x", "y", "width", "height"))


TEXT = "import os\n# a comment\ns = 'text'\n"


@pytest.fixture
def dialog(tk_root, tk_errors):
    made = []

    def make(*args):
        d = gen.setStringWinX(tk_root, *args)
        made.append(d)
        return d

    yield make
    for d in made:
        if d.top.winfo_exists():
            d.top.destroy()
    assert not tk_errors


def test_dialog_layout(dialog, tk_root):
    d = dialog("Script", 600, 400, TEXT)
    tk_root.update()
    assert d.win is tk_root and d.Input == ""
    assert d.top.title() == "Script" and d.top.cget("bg") == "#cceeee"
    assert d.top.winfo_width() == 600 and d.top.winfo_height() == 400 and d.top.resizable() == (0, 0)
    assert (d.top.winfo_x(), d.top.winfo_y()) == (tk_root.winfo_x() + 100, tk_root.winfo_y() + 200)
    assert d.top.master is tk_root and str(d.top.transient()) == str(tk_root)
    assert bool(d.top.attributes("-topmost"))
    assert d.top.grab_current() is d.top
    assert (d.ax.cget("text"), d.ax1.cget("text")) == ("确认", "取消")
    assert placed(d.ax) == (470, 370, 60, 26) and placed(d.ax1) == (530, 370, 60, 26)
    assert d.ax.cget("command") == "" and d.mTxt.cget("font") == "12"
    assert d.mTxt.tag_ranges("qvKeyword") and d.mTxt.tag_ranges("qvComment")  # coloured by qvColorWin


def test_confirm_returns_the_text_without_a_newline(dialog, tk_root):
    d = dialog("t", 600, 400, TEXT)
    tk_root.after(100, lambda: release(d.ax))
    assert d.getInput() == TEXT
    assert not d.top.winfo_exists() and tk_root.grab_current() is None
    assert d.getInput() == TEXT  # at once: the dialog is gone


def test_edited_text_is_confirmed(dialog, tk_root):
    d = dialog("t", 500, 300, "abc")
    d.mTxt.insert("end", "\ndef")
    tk_root.after(100, lambda: release(d.ax))
    assert d.getInput() == "abc\ndef"


@pytest.mark.parametrize("close", ["cancel", "window"])
def test_cancel_or_close_returns_empty(dialog, tk_root, close):
    d = dialog("t", 600, 400, "abc")
    d.mTxt.insert("end", "changed")
    closer = (lambda: release(d.ax1)) if close == "cancel" else d.top.destroy
    tk_root.after(100, closer)
    assert d.getInput() == ""


def test_dialog_refuses_a_float_size(tk_root):
    with pytest.raises(tk.TclError):
        gen.setStringWinX(tk_root, "t", 600.0, 400, "x")
    for w in tk_root.winfo_children():
        if isinstance(w, tk.Toplevel):
            w.destroy()


@pytest.fixture
def converter(tk_root, tk_errors, fake, monkeypatch):
    picks = []

    class Dialog:
        def askopenfilename(self, **kw):
            picks.append(kw)
            return answers.pop(0)

    answers = []
    monkeypatch.setattr(gen, "filedialog", Dialog())
    w = gen.mp3TOWAVWin(tk_root, str(fake.root / "lab"), "ffmpeg511")
    tk_root.update()
    yield w, answers, picks, fake
    w.top.destroy()
    assert not tk_errors


def test_converter_layout(converter, tk_root):
    w, _, _, fake = converter
    media = os.path.join(str(fake.root), "lab", "media")
    assert (w.mfile, w.mfile1) == (os.path.join(media, "testVideo.mp4"), os.path.join(media, "testVideo.wav"))
    assert (w.ax3.get(), w.ax4.get()) == (w.mfile, w.mfile1)
    assert w.top.title() == "MP3/MP4 To WAV" and w.top.cget("bg") == "#cceeee"
    assert (w.top.winfo_width(), w.top.winfo_height()) == (740, 160) and w.top.resizable() == (0, 0)
    assert (w.top.winfo_x(), w.top.winfo_y()) == (tk_root.winfo_x() + 100, tk_root.winfo_y() + 200)
    assert w.top.master is tk_root and w.top.transient() == ""
    assert w.top.grab_current() is w.top and bool(w.top.attributes("-topmost"))
    assert [(b.cget("text"), placed(b)) for b in (w.ax1, w.ax2, w.ax3, w.ax4, w.ax5, w.ax6)] == [
        ("文件选择", (20, 30, 100, 30)), ("格式转换", (20, 80, 100, 30)), ("", (130, 30, 500, 30)),
        ("", (130, 80, 500, 30)), ("播放", (640, 30, 70, 30)), ("播放", (640, 80, 70, 30))]
    assert w.ABC.fpath == "ffmpeg511"


def test_choose_convert_and_play(converter):
    w, answers, picks, fake = converter
    (fake.root / "Bob's a.b").mkdir()
    src = str(fake.root / "Bob's a.b" / "my song.mp3")  # the media commands keep it whole
    answers.append(src)
    release(w.ax1)
    assert picks == [{"parent": w.top, "title": "选择文件",
                      "filetypes": (("MP4 files", "*.mp4"), ("all files", "*.*"))}]
    target = str(fake.root / "Bob's a.b" / "my song.wav")
    assert (w.mfile, w.mfile1, w.ax3.get(), w.ax4.get()) == (src, target, src, target)
    w.ax3.delete(0, "end")
    w.ax3.insert(0, "typed.mp3")  # the boxes only show the paths
    release(w.ax2)
    release(w.ax5)
    release(w.ax6)
    calls = fake.calls(3)
    assert calls[0][0] == "ffmpeg" and calls[0][2] == str(fake.folder)
    args = calls[0][1]
    assert args[:5] == ["-i", src, "-f", "WAV", "-vn"] and named(args[-1]) == os.path.basename(target)
    assert calls[1][:2] == ["ffplay", [src]] and calls[2][:2] == ["ffplay", [target]]


@pytest.mark.parametrize("name, target", [("my song.v2.mp4", "my song.v2.wav"), ("noext", "noext.wav")])
def test_target_beside_the_source(converter, name, target):
    w, answers, _, fake = converter
    (fake.root / "d.x").mkdir()
    answers.append(str(fake.root / "d.x" / name))
    release(w.ax1)
    assert w.mfile1 == str(fake.root / "d.x" / target)
    release(w.ax2)
    args = fake.calls(1)[0][1]
    assert args[1] == w.mfile and named(args[-1]) == target  # a blank does not split a name


def test_cancel_changes_nothing(converter):
    w, answers, _, fake = converter
    before = (w.mfile, w.mfile1, w.ax3.get(), w.ax4.get())
    answers.extend(["", ()])
    release(w.ax1)
    release(w.ax1)
    assert (w.mfile, w.mfile1, w.ax3.get(), w.ax4.get()) == before


def test_target_that_is_the_source_is_not_converted(converter):
    w, answers, _, fake = converter
    src = fake.root / "x.wav"
    src.write_bytes(b"RIFF")
    answers.append(str(src))
    release(w.ax1)
    assert w.mfile == w.mfile1
    release(w.ax2)
    release(w.ax5)
    assert [c[0] for c in fake.calls(1)] == ["ffplay"]
    assert src.read_bytes() == b"RIFF"
