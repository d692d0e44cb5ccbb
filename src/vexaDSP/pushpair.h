// Pushes to a callback list whose entries take two positional arguments: the
// length is taken once, the list and both arguments are looked up again for
// each entry, a raising entry ends the push.
#pragma once
#include "../core/vexa.h"

namespace vxdsp {

template <class Args2>
void pushPair(py::handle self, const char* list, Args2 args) {
    Py_ssize_t n = py::len(self.attr(list));
    for (Py_ssize_t i = 0; i < n; ++i) {
        py::object entry = self.attr(list)[py::int_(i)];
        py::tuple t = args();
        PyObject* r = PyObject_Call(entry.ptr(), t.ptr(), nullptr);
        if (!r) throw py::error_already_set();
        Py_DECREF(r);
    }
}

}  // namespace vxdsp
