"""The start of a benchmark's child script: numpy, the core's test module,
a 900x400 window of the toolkit named by argv[1] ("tk" or "qt") as `win`,
its controls module as `qv` (and `app` on Qt), and run(ms), which runs the
toolkit's events for ms milliseconds."""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run


WINDOW = r"""
import json, statistics, sys, threading, time
import numpy as np
from tests.core import _vxcoretest as core
QT = sys.argv[1] == "qt"
if QT:
    from PyQt5.QtWidgets import QApplication, QWidget
    app = QApplication([])
    import vexa.vexaQTControlls as qv
    win = QWidget(); win.resize(900, 400); win.show()
    def run(ms):
        end = time.monotonic() + ms / 1000
        while time.monotonic() < end:
            app.processEvents()
else:
    import tkinter as tk
    import vexa.vexaControlls as qv
    win = tk.Tk(); win.geometry("900x400")
    def run(ms):
        end = time.monotonic() + ms / 1000
        while time.monotonic() < end:
            win.update()
run(200)
"""
