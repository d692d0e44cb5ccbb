"""Every public setter and constructor of the Qt controls, swept with values
of the wrong kinds (tests/value_sweep.py)."""
import pytest

import tests.value_sweep_undeclared as listed
from tests.value_sweep import classes, make, qt_picture, sweep_class, undeclared


def test_every_public_callable_declares_its_arguments(qv):
    now = undeclared(qv)
    assert not now - listed.QT, "declare the kinds of their arguments: %s" % sorted(now - listed.QT)
    assert not listed.QT - now, "these declare all their arguments now; take them off the list: %s" % sorted(
        listed.QT - now)


def test_qt_setters_refuse_wrong_kinds_and_change_nothing(qv, qwin, monkeypatch):
    monkeypatch.chdir(qv.__file__.rsplit("/", 1)[0])  # picture defaults are relative to the package
    failures = []
    for name, cls in sorted(classes(qv).items()):
        try:
            sweep_class(cls, lambda c: make(c, qwin), qt_picture, lambda: len(qwin.children()))
        except AssertionError as e:
            failures.append(str(e).splitlines()[0])
    assert not failures, "\n".join(failures)
