// timeIntervalThread and runCMD: worker threads with C++ bodies.
#include "threads.h"

using namespace pybind11::literals;

namespace vx {

void defTimeIntervalThread(Module& m) {
    py::object thread = m.dict["threading"].attr("Thread");
    m.cls("timeIntervalThread", py::make_tuple(thread))
        .def("__init__",
             [](Args& a) {
                 py::handle self = a[0];
                 // A daemon: a worker still ticking never keeps the interpreter from exiting.
                 a.g("threading").attr("Thread").attr("__init__")(self, "daemon"_a = true);
                 self.attr("st") = 0;
                 self.attr("msec") = a[1];
                 self.attr("fun") = a[2];
                 return none();
             },
             {"self", "msec", "fun"})
        .def("run",
             [](Args& a) {
                 py::handle self = a[0];
                 py::int_ zero(0), thousand(1000);
                 // The flag is tested before each sleep: a stop during a sleep is followed by one more call.
                 while (eq(self.attr("st"), zero)) {
                     a.g("time").attr("sleep")(div(self.attr("msec"), thousand));
                     self.attr("fun")();
                 }
                 return none();
             },
             {"self"})
        .make();
}

void defRunCMD(Module& m) {
    py::object thread = m.dict["threading"].attr("Thread");
    m.cls("runCMD", py::make_tuple(thread))
        .def("__init__",
             [](Args& a) {
                 a.g("threading").attr("Thread").attr("__init__")(a[0]);
                 a[0].attr("cmd") = a[1];
                 return none();
             },
             {"self", "cmd"})
        .def("run",
             [](Args& a) {
                 // Running a command line through the shell is this class's job.
                 a.g("subprocess").attr("call")(a[0].attr("cmd"), "shell"_a = true);
                 return none();
             },
             {"self"})
        .make();
}

}  // namespace vx
