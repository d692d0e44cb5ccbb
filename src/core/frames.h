// Whose Python runs on the main thread (the Ctrl-C rule's question): the
// script's own, a library's (Python's and the installed packages', the
// package's own), or a drawing.
#pragma once
#include "vexa.h"

namespace vx::interrupt {

// Notes the folders library code lives in (with the GIL; once, as the
// handler is installed): Python's own library, the site and user package
// folders of this interpreter, and this package's folder.
void noteLibraries();

// f's code belongs to a library.  Decided by the module the code runs in
// (its globals' __file__, or the code's file where the module has none),
// never by how a library names its code: the script's __main__ is the
// script's wherever it lives, and a module of no library folder is the
// script's too.  No Python runs.
bool library(PyFrameObject* f);

// f runs the entry of a Tk callback (tkinter's wrapper).
bool callbackEntry(PyFrameObject* f);

// The callback whose entry f runs was called by Tk's mainloop (tkinter's
// or the script's own call of it), which raises what a callback lets out;
// elsewhere (update(), a wait) Tk drops it.
bool underMainloop(PyFrameObject* f);

// Python runs inside a drawing: a paintEvent (the script's, matplotlib's),
// a Tk callback whose Python is all the library's (tkinter's wrapper around
// the package's poll, matplotlib's idle draw of a package's chart), or,
// qtCalled (Python runs inside a call Qt made), a method of a Qt object
// under which all Python is the library's (matplotlib's idle draw of a
// chart's canvas, its canvas's events).
bool inDrawing(bool qtCalled);

}  // namespace vx::interrupt
