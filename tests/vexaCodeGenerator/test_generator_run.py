"""Generated instruments run for real: a design of every built Tk control kind,
a generator, the processing blocks and a user function, with probe wiring in
the probe section, in the procedural form (joined by the designer's rules) and
in the class form; the Qt form of a Qt design runs offscreen with no X server."""
import re

import vexa.vexaCodeGenerator as gen
from tests.helpers import HEADLESS, run_app, run_snippet

# Built Tk kinds, then the wiring's generator, blocks and stub, then more kinds
# (their registration comes after the blocks).
FIRST = [1, 4, 2]
MIDDLE = [79, 300, 301, 94, 95, 96, 97, 98, 202]
LAST = [3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 30, 31, 32, 33, 34, 35, 36, 37, 39, 40, 41, 42, 51, 52, 53, 54,
        55, 56, 57, 58, 70, 71, 72, 77, 80, 81, 82, 83, 84, 90, 91, 101, 102, 405, 408, 1]


def design(codes, size=(1000, 700)):
    """Design lists with the kinds' default names, parameters and sizes."""
    d = {k: [0] * 500 for k in ("type", "flag", "x0", "y0", "w", "h")}
    d.update({k: [""] * 500 for k in ("name", "bg", "fg", "par")})
    d["name"][0], d["w"][0], d["h"][0] = "Demo", size[0], size[1]
    for i, code in enumerate(codes, start=1):
        name, par, _, w, h = gen.getInitControlPar(code, i)
        d["type"][i], d["flag"][i], d["name"][i], d["par"][i] = code, 1, name, par
        d["x0"][i], d["y0"][i], d["w"][i], d["h"][i] = (i % 6) * 140, 40 + (i // 6) * 90, w, h
    return d


def args(d):
    return [d[k] for k in ("type", "flag", "name", "x0", "y0", "w", "h", "bg", "fg", "par")]


def names(d, codes):
    return {c: d["name"][d["type"].index(c)] for c in codes}


def probes(n, prefix):
    """The designer's probe wiring for the design's generator and blocks."""
    lines = [
        "{p}{gen}.addCallBack2D({p}{plot}.setValue2D)",
        "{p}{gen}.addCallBack2D({p}{fast}.setValue2D)",
        "{p}{gen}.addCallBack2D({p}{spec}.setValue2D)",
        "{p}{gen}.addCallBack2D({p}{par}.setValue2D)",
        "{p}{spec}.addCallBack2DAmp({p}{user})",
        "{p}{scale}.addCallBackSingle({p}{gen}.setVSFre)",
        "{p}{button}.addCallBackSingle({p}{gen}.setVSOnOff)",
    ]
    return [line.format(p=prefix, gen=n[79], plot=n[51], fast=n[58], spec=n[300], par=n[301], user=n[202],
                        scale=n[4], button=n[1]) for line in lines]


def join_procedural(script, reg, wiring):
    """The designer's join: imports after the prologue, resize code and
    registrations after the probe section, wiring inside it."""
    script = script.replace("#I-I-I-I-\n", "#I-I-I-I-\n" + gen.getimport1(), 1)
    script = script.replace("#ZZZZZZZZ\n", "\n".join(wiring) + "\n#ZZZZZZZZ\n", 1)
    tail = gen.getResizeCode() + gen.getAddResizeCode() + "\n" + reg
    return script.replace("\n#--#--#--\n", "\n" + tail + "\n#--#--#--\n", 1)


def check_run(rc, out, err, last, wnew):
    assert rc == 0, err
    assert "Exception in Tkinter callback" not in err and "Traceback" not in err, err
    assert "data ready" in out  # generator -> spectrum -> user function
    # not anchored to lines: the user function prints on the generator's thread
    sizes = dict(re.findall(r"(wNew|wOld|lastw)=(\d+)", out))
    w = int(sizes["wNew"])
    assert w == wnew
    # the last control, registered after the blocks, was placed anew
    assert int(sizes["lastw"]) == int(100 * (w / int(sizes["wOld"])))


def test_procedural_script_of_every_built_kind_runs(tmp_path):
    codes = FIRST + MIDDLE + LAST
    d = design(codes)
    n = names(d, [1, 4, 79, 51, 58, 300, 301, 202])
    k, script, reg = gen.toPythonScriptNew(0, 0, 0, *args(d)[:7], d["par"])
    assert k == len(codes)
    app = join_procedural(script, reg, probes(n, "m"))
    last = "m" + d["name"][len(codes)]
    press = "{0}.ax.event_generate('<ButtonRelease-1>', x=5, y=5)".format("m" + n[1])
    report = (press + "\nprint('wNew=%s' % mWidSize.wNew)\nprint('wOld=%s' % mWidSize.wOld)\n"
              "print('lastw=%s' % {0}.ax.place_info()['width'])\n").format(last)
    rc, out, err = run_app(app, tmp_path, actions=press + "\nm%s.genData()" % n[79], report=report)
    check_run(rc, out, err, last, 1200)


def test_class_script_of_every_built_kind_runs(tmp_path):
    codes = FIRST + MIDDLE + LAST
    d = design(codes)
    n = names(d, [1, 4, 79, 51, 58, 300, 301, 202])
    count, script = gen.toPythonScriptClass(0, *args(d))
    assert count == 2 * len(codes)
    wiring = "\n".join("        " + line for line in probes(n, "self.m"))
    # the designer's wiring goes into innerOpen, after the controls
    script = script.replace("#ZZZZZZ\n", wiring + "\n#ZZZZZZ\n", 1)
    app = gen.getimport1() + script
    last = "myApp.m" + d["name"][len(codes)]
    press = "myApp.m{0}.ax.event_generate('<ButtonRelease-1>', x=5, y=5)".format(n[1])
    report = (press + "\nprint('wNew=%s' % myApp.mWidSize.wNew)\nprint('wOld=%s' % myApp.mWidSize.wOld)\n"
              "print('lastw=%s' % {0}.ax.place_info()['width'])\n").format(last)
    rc, out, err = run_app(app, tmp_path, actions=press + "\nmyApp.m%s.genData()" % n[79], report=report)
    check_run(rc, out, err, last, 1200)


# The kinds whose Qt classes are built (a plot is a QvPlotFast in this form).
QT_LAST = [3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 30, 31, 32, 33, 34, 35, 36, 37, 39, 40, 41, 42, 51, 80, 81, 82,
           83, 84, 90, 91, 101, 102, 405, 408, 1]


def test_qt_script_of_every_kind_runs_without_x_server(tmp_path):
    codes = FIRST + MIDDLE + QT_LAST
    d = design(codes)
    n = names(d, [1, 4, 79, 51, 300, 301, 202])
    n[58] = n[51]  # a plot in the Qt form is a QvPlotFast
    count, script = gen.toPyqt(0, *args(d))
    assert count == 2 * len(codes)
    wiring = "\n".join("        " + line for line in probes(n, "self.m"))
    script = script.replace("#ZZZZZZ\n", wiring + "\n#ZZZZZZ\n", 1)
    last = "win.m" + d["name"][len(codes)]
    click = "win.m{0}.ax.click()".format(n[1])
    report = (click + "\nprint('wNew=%s' % win.mWidSize.wNew)\nprint('wOld=%s' % win.mWidSize.wOld)\n"
              "print('lastw=%s' % {0}.ax.width())\n").format(last)
    rc, out, err = run_app(script, tmp_path, actions=click + "\nwin.m%s.genData()" % n[79], report=report,
                           toolkit="qt", env=HEADLESS)
    check_run(rc, out, err, last, 1200)


def test_qt_script_file_close_ends_it_as_closing_the_window_does(tmp_path):
    d = design([1, 4])
    _, script = gen.toPyqt(0, *args(d))
    end = "sys.exit(app.exec())\n"
    assert script.count(end) == 1
    # the script as generated, with File > Close triggered once its loop runs
    trigger = ("app.aboutToQuit.connect(lambda: print('quit, window visible=%s' % win.isVisible()))\n"
               "QTimer.singleShot(0, lambda: [a.trigger() for a in win.fileItem.actions() if a.text() == 'Close'])\n")
    path = tmp_path / "app_script.py"
    path.write_text(script.replace(end, trigger + end), encoding="utf-8")
    rc, out, err = run_snippet("import runpy\nrunpy.run_path(%r, run_name='__main__')" % str(path), env=HEADLESS)
    assert rc == 0 and "quit, window visible=False" in out, err
    assert "already running" not in err and "Traceback" not in err, err
