"""Every public setter and constructor of the Qt controls, swept with values
of the wrong kinds (tests/value_sweep.py)."""
import pytest

from tests.value_sweep import classes, listed, make, qt_picture, sweep_class, undeclared


def test_every_public_callable_declares_its_arguments(qv):
    now, allowed = undeclared(qv), listed("qt")
    assert not now - allowed, "declare the kinds of their arguments: %s" % sorted(now - allowed)
    assert not allowed - now, "these declare all their arguments now; take them off the list: %s" % sorted(
        allowed - now)


def test_qt_setters_refuse_wrong_kinds_and_change_nothing(qv, qwin, monkeypatch):
    monkeypatch.chdir(qv.__file__.rsplit("/", 1)[0])  # picture defaults are relative to the package
    failures = []
    for name, cls in sorted(classes(qv).items()):
        try:
            sweep_class(cls, lambda c: make(c, qwin), qt_picture, lambda: len(qwin.children()))
        except AssertionError as e:
            failures.append(str(e).splitlines()[0])
    assert not failures, "\n".join(failures)
