// Reading a WAV file for the modules that expose readWavFile (wavfile.h).
#include "wavfile.h"

#include "../core/convert.h"

namespace vx {

py::tuple readWav(const Call& c, py::handle name) {
    PyObject* o = name.ptr();
    bool path = PyUnicode_Check(o) || PyBytes_Check(o) || vx::hasattr(name, "__fspath__");
    // a file opened in text mode would be decoded as text (or read as a bad header)
    bool binary = !path && vx::hasattr(name, "read") && !vx::hasattr(name, "encoding") &&
                  !py::isinstance(name, vx::import("io").attr("TextIOBase"));
    if (!path && !binary)
        wrongArgument(PyExc_TypeError, c.qualname(), "name",
                      "a file name (str, bytes or os.PathLike) or an open binary file", name);
    return c.g("wavfile").attr("read")(name);
}

}  // namespace vx
