// The PATH search of the programs the package starts (program.h).
#include "program.h"

#include <cerrno>
#include <cstring>

namespace vx {

py::object findProgram(py::handle name) {
    py::object os = import("os");
    py::object osPath = os.attr("path");
    py::object text = os.attr("fsdecode")(name);
    // A name with a separator goes back as the caller's own object, not the decoded text, without
    // a check that it exists.
    if (truthy(text.attr("__contains__")(os.attr("sep")))) return py::reinterpret_borrow<py::object>(name);
    if (truthy(text))
        for (py::handle dir : os.attr("get_exec_path")()) {
            if (!truthy(osPath.attr("isabs")(dir))) continue;
            py::object p = osPath.attr("join")(os.attr("fsdecode")(dir), text);
            // X_OK also holds for a folder that may be searched, so isfile keeps one of that name
            // from being returned.
            if (truthy(osPath.attr("isfile")(p)) && truthy(os.attr("access")(p, os.attr("X_OK")))) return p;
        }
    // The three arguments fill the exception's errno, strerror and filename.
    py::object err = builtin("FileNotFoundError")(ENOENT, std::strerror(ENOENT), text);
    PyErr_SetObject(err.get_type().ptr(), err.ptr());
    throw py::error_already_set();
}

}  // namespace vx
