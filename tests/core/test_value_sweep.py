"""Every public setter and constructor of the Tk controls and the signal
classes, swept with values of the wrong kinds (tests/value_sweep.py)."""
import numpy as np
import pytest

import vexa.vexaControlls as qv
import vexa.vexaDSP as dsp
from tests.value_sweep import classes, listed, make, sweep_class, tk_picture, undeclared

# Signal classes whose constructor needs arguments.
DSP_ARGS = {"runCMD": ("true",), "timeIntervalThread": (100, print),
            "VibeSystem": (np.eye(2), np.zeros((2, 2)), np.eye(2) * 100)}


@pytest.mark.parametrize("mod, key", [(qv, "tk"), (dsp, "dsp")], ids=["tk", "dsp"])
def test_every_public_callable_declares_its_arguments(mod, key):
    now, allowed = undeclared(mod), listed(key)
    assert not now - allowed, "declare the kinds of their arguments: %s" % sorted(now - allowed)
    assert not allowed - now, "these declare all their arguments now; take them off the list: %s" % sorted(
        allowed - now)


@pytest.mark.parametrize("name", sorted(classes(qv)))
def test_tk_setters_refuse_wrong_kinds_and_change_nothing(win, monkeypatch, name):
    monkeypatch.chdir(qv.__file__.rsplit("/", 1)[0])  # picture defaults are relative to the package
    sweep_class(getattr(qv, name), lambda cls: make(cls, win), tk_picture, lambda: len(win.winfo_children()))


@pytest.mark.parametrize("name", sorted(classes(dsp)))
def test_signal_setters_refuse_wrong_kinds_and_change_nothing(name):
    sweep_class(getattr(dsp, name), lambda cls: cls(*DSP_ARGS.get(cls.__name__, ())), lambda obj: None, lambda: 0)
