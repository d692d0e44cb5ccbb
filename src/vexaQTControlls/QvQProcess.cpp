// QvQProcess: runs one outside program at a time with one argument; its
// standard output goes to the callbacks as raw byte blocks, its standard error
// is printed.  A program that cannot be started prints one message and the
// control is idle again; a finished process is freed with deleteLater.
#include "controlOps.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvQProcess {

namespace {

// Qt frees the process once its signal delivery has returned.
void release(handle p) {
    vx::import("PyQt5.sip").attr("transferto")(p, py::none());
    p.attr("deleteLater")();
}

void init(handle self) {
    self.attr("p") = py::none();
    self.attr("callBack") = py::list();
}

void message(vx::Call& c, handle, handle s) { c.g("print")(s); }

// errorOccurred of the running process: only a failed start ends it without finished.
py::object startFailed(vx::Call& c, handle ref, handle error) {
    py::object self = ref();
    if (self.is_none()) return vx::none();
    py::object p = self.attr("p");
    if (p.is_none() || !vx::eq(error, c.g("QProcess").attr("FailedToStart"))) return vx::none();
    self.attr("p") = py::none();
    self.attr("message")(py::str("Process failed to start: ") + vx::pyStr(p.attr("errorString")()));
    release(p);
    return vx::none();
}

void startProcess(vx::Call& c, handle self, handle mRunFile, handle mOrder) {
    if (!self.attr("p").is_none()) return;
    self.attr("message")("Start process");
    py::object p = c.g("QProcess")();
    self.attr("p") = p;
    p.attr("readyReadStandardOutput").attr("connect")(self.attr("handle_stdout"));
    p.attr("readyReadStandardError").attr("connect")(self.attr("handle_stderr"));
    p.attr("finished").attr("connect")(self.attr("process_finished"));
    static py::object* failed =
        new py::object(vx::makeFunction("startFailed", "QvQProcess.startFailed", vx::body(startFailed),
                                        {"ref", "error"}, vx::GUARD, c.globals(), c.g("__name__")));
    p.attr("errorOccurred").attr("connect")(vx::qt::weakSlot(*failed, self));
    try {
        py::list args;
        args.append(mOrder);
        p.attr("start")(mRunFile, args);
    } catch (py::error_already_set&) {
        // a program or argument of the wrong type: nothing runs, the control is idle
        if (py::object(self.attr("p")).is(p)) self.attr("p") = py::none();
        release(p);
        throw;
    }
}

void handleStdout(handle self) {
    py::object p = self.attr("p");
    if (p.is_none()) return;
    py::object data = p.attr("readAllStandardOutput")();
    vx::fire(self, "callBack", data);
}

void handleStderr(handle self) {
    py::object p = self.attr("p");
    if (p.is_none()) return;
    py::object data = vx::builtin("bytes")(p.attr("readAllStandardError")());
    self.attr("message")(data.attr("decode")("utf-8", "replace"));
}

void processFinished(handle self) {
    self.attr("message")("Process finished.");
    py::object p = self.attr("p");
    self.attr("p") = py::none();
    if (!p.is_none()) release(p);
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvQProcess) {
    m.cls("QvQProcess")
        .widget({})
        .def("__init__", init, {"self"})
        .def("start_process", startProcess, {"self", vx::P("mRunFile").text(), vx::P("mOrder").text()}, vx::ADD)
        .def("addCallBackString", vx::qtcontrols::addCallBack, {"self", vx::P("fun").any()})
        .def("message", message, {"self", vx::P("s").any()})
        .def("handle_stdout", handleStdout, {"self"}, vx::GUARD)
        .def("handle_stderr", handleStderr, {"self"}, vx::GUARD)
        .def("process_finished", processFinished, {"self"}, vx::GUARD)
        .make();
}

}  // namespace unit_QvQProcess
