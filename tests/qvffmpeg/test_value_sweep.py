"""Every public callable of the sound, board and media modules declares the
kind of each argument (a number a domain), and the classes' constructors and
setters refuse values of the wrong kind naming the call and the argument,
with nothing stored (tests/value_sweep.py)."""
import importlib
import inspect

import numpy as np
import pytest

from tests.value_sweep import calls, check_refused, classes, listed, make, sweep_class, tk_picture, undeclared

# module, its key in value_sweep_undeclared.txt, and how its classes are made
MODULES = [("vexaSimpleAudio", "audio"), ("vexaAudio", "record"), ("vexaSerial", "serial"), ("qvffmpeg", "media"),
           ("qvOpenCV", "video")]
MADE = {"QvArduino": (20, 16), "recordThread": (8000, 256, 1, print), "runCMD": ("true",),
        "Qvffmpeg": ("ffmpeg511",), "QvffmpegFilter": ("ffmpeg511",), "cameraThread": (0, 0, 100),
        "videoThread": ("v.mp4", 0, 1)}


def functions(mod):
    return {n: f for n, f in vars(mod).items()
            if repr(type(f)) == "<class 'vexa.function'>" and f.__module__ == mod.__name__ and not n.startswith("_")}


def function_undeclared(mod):
    return {n for n, f in functions(mod).items()
            if set(inspect.signature(f).parameters) - set(getattr(f, "__vexa_kinds__", {}))}


@pytest.mark.parametrize("name, key", MODULES)
def test_every_public_callable_declares_its_arguments(name, key):
    mod = importlib.import_module("vexa." + name)
    now, allowed = undeclared(mod) | function_undeclared(mod), listed(key)
    assert not now - allowed, "declare the kinds of their arguments: %s" % sorted(now - allowed)
    assert not allowed - now, "these declare all their arguments now; take them off the list: %s" % sorted(
        allowed - now)


@pytest.mark.parametrize("name", [n for n, _ in MODULES])
def test_wrong_kinds_are_refused_naming_the_call_and_nothing_is_stored(name, win, monkeypatch, tmp_path):
    monkeypatch.chdir(tmp_path)  # no media tools folder: nothing found to run
    mod = importlib.import_module("vexa." + name)
    swept = 0
    for cname, cls in classes(mod).items():
        def made(c):
            return c(*MADE[cname]) if cname in MADE else make(c, win)
        swept += sweep_class(cls, made, tk_picture, lambda: len(win.winfo_children()))
    for fname, fn in functions(mod).items():
        for arg, bad, args in calls(_Bound(fn), fname):
            check_refused(lambda: fn(*args), fname, arg, bad)
            swept += 1
    assert swept > 0


class _Bound:
    """A module function seen as a method (calls() leaves out the first parameter)."""

    def __init__(self, fn):
        self.__vexa_kinds__ = getattr(fn, "__vexa_kinds__", {})
        params = list(inspect.signature(fn).parameters.values())
        self.__signature__ = inspect.Signature([inspect.Parameter("self", inspect.Parameter.POSITIONAL_ONLY)] + params)

    def __call__(self, *args):
        raise AssertionError("only its signature is read")


def test_the_players_tick_period_is_a_whole_number_of_ms(win):
    import vexa.vexaSimpleAudio as ply

    for bad in (-1, 0, float("nan"), None, 200.5, "200"):
        with pytest.raises((TypeError, ValueError), match="^QvPlay: T must be"):
            ply.QvPlay(win, 0, 0, 100, 30, T=bad)
    assert ply.QvPlay(win, 0, 0, 100, 30, T=np.int64(50)).T == 50
