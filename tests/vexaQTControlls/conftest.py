"""Fixtures of the Qt control tests.  Importing vexaQTControlls makes
matplotlib's Qt5Agg back end process-wide, so these tests run in a pytest
process of their own: when a session also collects other folders, this folder
contributes only test_own_process.py, which runs the rest in a subprocess."""
import os

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
WRAPPER = "test_own_process.py"


def _own_session(config):
    if os.environ.get("VEXA_QT_OWN_PROCESS"):
        return True
    args = [os.path.abspath(str(a).split("::")[0]) for a in config.args] or [os.getcwd()]
    return all(a == HERE or a.startswith(HERE + os.sep) for a in args)


def pytest_ignore_collect(collection_path, config):
    p = str(collection_path)
    if os.path.dirname(p) != HERE or not os.path.basename(p).startswith("test_"):
        return None
    is_wrapper = os.path.basename(p) == WRAPPER
    return is_wrapper if _own_session(config) else not is_wrapper


@pytest.fixture(scope="session")
def qv(qapp):
    import vexa.vexaQTControlls as qv

    return qv


@pytest.fixture
def qwin(qapp):
    """A shown 1000x700 parent widget, deleted after the test."""
    from PyQt5.QtWidgets import QWidget

    w = QWidget()
    w.resize(1000, 700)
    w.show()
    qapp.processEvents()
    yield w
    w.deleteLater()
    qapp.processEvents()


@pytest.fixture
def player(qv, qwin):
    """Makes Qt players as while playing (buffers of a stopped run are dropped)."""
    made = []

    def make(**kw):
        p = qv.QvPlay(qwin, 10, 20, 100, 30, **kw)
        p.st = 1
        made.append(p)
        return p

    yield make
    for p in made:
        p.mediaPlayer.stop()
        p.dock.deleteLater()


def geom(widget):
    r = widget.geometry()
    return (r.x(), r.y(), r.width(), r.height())


def pos(widget):
    return (widget.x(), widget.y())


def click(widget, button=None, at=None):
    """A real press and release (at a point of the widget, else its centre)."""
    from PyQt5.QtCore import QPoint, Qt
    from PyQt5.QtTest import QTest

    args = (Qt.NoModifier, QPoint(*at)) if at else ()
    QTest.mouseClick(widget, button or Qt.LeftButton, *args)


def click_mark(button):
    """A click on the indicator of a radio button or check box."""
    click(button, at=(8, button.height() // 2))
