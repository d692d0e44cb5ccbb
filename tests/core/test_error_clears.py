"""No native code clears an error it did not check.  A call that may run
Python (an attribute lookup, __eq__, __float__, ...) may end with a
KeyboardInterrupt: clearing every error there loses the user's Ctrl-C.  The
sources use vx::hasattr / vx::getattr / vx::dropException, which let anything
that is not an Exception through.  The few clears after calls that run no
Python are listed below with the reason; the list only shrinks."""
import pathlib
import re

SRC = pathlib.Path(__file__).resolve().parents[2] / "src"

# file -> (number of clears with no check of the error's kind, why none runs Python)
UNCHECKED_CLEARS = {
    "core/ndbuf.cpp": (1, "a buffer request of a numpy array runs no Python"),
    "core/ndbuf.h": (1, "a buffer request runs no Python"),
    "vexaCodeGenerator/lineTypes.cpp": (1, "the UTF-8 of a str runs no Python"),
    "Qvhtml/constants.cpp": (2, "the UTF-8 of a str runs no Python"),
    "vexaSerial/poll.cpp": (2, "the value of an exact int runs no Python"),
    "audio/soundout.cpp": (1, "releasing the module's own RLock runs no Python"),
    "core/frames.cpp": (3, "the Ctrl-C rule's look at a frame, inside the SIGINT handler: the UTF-8 of a str, and "
                           "a paint check and a method's self, each restoring the error pending before it"),
    "toolkit/qt/control.cpp": (1, "a failed constructor's clean-up: the constructor's own error goes on"),
    "toolkit/tk/control.cpp": (1, "a failed constructor's clean-up: the constructor's own error goes on"),
    "core/exit_status.cpp": (2, "two audit hooks' reads of a report's exc_type or exc_value (struct fields), "
                                "the error pending before each restored"),
}

# file -> (number of lookups that swallow errors, why no key compare runs Python)
DICT_LOOKUPS = {
    "core/call.cpp": (2, "the module's globals and the builtins: str keys only"),
    "core/classdef.cpp": (1, "the class's namespace while it is built: str keys only"),
    "core/pyutil.cpp": (1, "the builtins: str keys only"),
    "core/threads.cpp": (2, "the module's globals and the builtins: str keys only"),
    "charts/figure.cpp": (1, "the module's globals: str keys only"),
    "vexaQTControlls/qtSymbols.cpp": (1, "the module's globals: str keys only"),
    "core/fork.cpp": (1, "the interpreter's own dict: str keys only"),
    "core/frames.cpp": (1, "a frame's module globals: str keys only"),
}

# file -> (number of catch-alls that neither throw on nor set an error, why)
CATCH_ALLS = {
    "vexaQTControlls/fastDisplay.cpp": (1, "a destructor: the error was reported inside it"),
    "core/handover_gui.cpp": (2, "a batch's destructor: the draws' error is printed, nothing leaves it"),
    "toolkit/qt/control.cpp": (1, "a failed constructor's clean-up: the constructor's own error goes on"),
    "toolkit/tk/control.cpp": (1, "a failed constructor's clean-up: the constructor's own error goes on"),
}

# Checks of the error's kind that let a KeyboardInterrupt through.
CHECKED = re.compile(r"ExceptionMatches\(PyExc_(?!BaseException|KeyboardInterrupt|SystemExit)|refusal\(\)")


def sources():
    for p in sorted(SRC.rglob("*")):
        if p.suffix in (".cpp", ".h") and p.name != "interrupt.cpp":
            yield p.relative_to(SRC).as_posix(), p.read_text().splitlines()


def calls(line, name):
    """The argument counts of each call of name on the line (unbalanced: -1)."""
    out = []
    for m in re.finditer(re.escape(name) + r"\(", line):
        depth, args, i = 1, 1, m.end()
        while i < len(line) and depth:
            ch = line[i]
            depth += ch in "([{"
            depth -= ch in ")]}"
            args += ch == "," and depth == 1
            i += 1
        out.append(args if depth == 0 else -1)
    return out


def test_every_error_clear_lets_a_keyboard_interrupt_through():
    unchecked, found = {}, []
    for name, lines in sources():
        for i, line in enumerate(lines):
            where = f"{name}:{i + 1}: {line.strip()}"
            if "PyErr_Clear()" in line and not any(CHECKED.search(l) for l in lines[max(0, i - 4):i]):
                unchecked[name] = unchecked.get(name, 0) + 1
            if "py::hasattr(" in line or "PyObject_HasAttr" in line:
                found.append(where + "  (use vx::hasattr)")
            if any(n == 3 for n in calls(line, "py::getattr")):
                found.append(where + "  (use vx::getattr)")
            if "PyDict_GetItemString(" in line or "PyDict_GetItem(" in line:
                unchecked[("dict", name)] = unchecked.get(("dict", name), 0) + 1
    want = {**{k: n for k, (n, _) in UNCHECKED_CLEARS.items()},
            **{("dict", k): n for k, (n, _) in DICT_LOOKUPS.items()}}
    assert found == []
    assert unchecked == want, "check the error's kind (vx::dropException, PyDict_GetItemWithError), or list why not"


def block_after(text, at):
    """The body of the block that opens after position at."""
    begin = text.index("{", at) + 1
    depth, i = 1, begin
    while depth:
        depth += (text[i] == "{") - (text[i] == "}")
        i += 1
    return text[begin:i - 1]


def test_every_catch_all_throws_on():
    swallowed = {}
    for name, lines in sources():
        text = "\n".join(lines)
        for m in re.finditer(r"catch \(\.\.\.\)", text):
            if not re.search(r"\bthrow\b|translateException|current_exception|PyErr_Set", block_after(text, m.end())):
                swallowed[name] = swallowed.get(name, 0) + 1
    assert swallowed == {k: n for k, (n, _) in CATCH_ALLS.items()}
