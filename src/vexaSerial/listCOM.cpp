// listCOM: the serial ports as "dev-text,dev-text" and the same one per line.
#include "../core/vexa.h"

// This file's own names, apart from those of the files built with it.
namespace unit_listCOM {

namespace {

py::object listCOM(vx::Call& c) {
    py::object ports = c.g("serial").attr("tools").attr("list_ports").attr("comports")();
    py::object s1 = py::str(""), s2 = py::str("");
    bool first = true;
    for (py::handle p : ports) {
        if (!first) {
            s1 = vx::add(s1, py::str(","));
            s2 = vx::add(s2, py::str("\r\n"));
        }
        first = false;
        py::object item = vx::add(vx::add(py::object(p[py::int_(0)]), py::str("-")), py::object(p[py::int_(1)]));
        s1 = vx::add(s1, item);
        s2 = vx::add(s2, item);
    }
    return py::make_tuple(s1, s2);
}

}  // namespace

VX_DEFINE(vexaSerial, listCOM) { m.def("listCOM", listCOM, {}); }

}  // namespace unit_listCOM
