// QvPlayX: a video file player.  The sound track is decoded whole as 44100 Hz
// stereo and played here, slice by slice to the callback lists; the picture
// plays without sound in ffplay's own window.
#include "player.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvPlayX {

namespace {

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle vPlayer, handle fsize, handle T, handle mfile, handle rx, handle ry) {
    vx::player::init(c, self, win, x0, y0, w, h, cb, cf, fsize, rx, ry, "PlayX: 0");
    self.attr("mPath") = vPlayer;
    self.attr("abc") = c.g("Qvffmpeg")(vPlayer);
    self.attr("T") = T;
    self.attr("mfile") = mfile;
    self.attr("tid") = py::none();
    self.attr("readData")(mfile);
}

// A file ffmpeg cannot decode raises before any sound attribute changes.
void readData(handle self, handle mfile) {
    if (!vx::eq(mfile, py::str(""))) {
        py::tuple r = vx::check(PySequence_Tuple(py::object(self.attr("abc").attr("getWavData")(mfile)).ptr()));
        if (r.size() != 4) vx::raise(PyExc_ValueError, "getWavData must return (rate, frames, channels, samples)");
        self.attr("FsPlay") = r[0];
        self.attr("NPlay") = r[1];
        self.attr("CHPlay") = r[2];
        self.attr("dataPlay") = r[3];
    }
    vx::player::reportAll(self);
}

py::object setWork(vx::Call& c, handle self, handle v) {
    py::object types = py::make_tuple(py::make_tuple("MP4 files", "*.mp4"), py::make_tuple("all files", "*.*"));
    return vx::player::setWork(c, self, v, types, true);
}

void setValueString(handle self, handle v) {
    self.attr("mfile") = v;
    self.attr("readData")(self.attr("mfile"));
}

}  // namespace

VX_DEFINE(vexaSimpleAudio, QvPlayX) {
    vx::ClassDef cls = m.cls("QvPlayX");
    cls.def("__init__", init,
            {"self", vx::P("win").any(), vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(),
             vx::P("h").number(), vx::P("cb", "#00aacc").text(), vx::P("cf", "#eeee00").text(),
             vx::P("vPlayer", "ffmpeg511").any(), vx::P("fsize", 11).whole(), vx::player::period(),
             vx::P("mfile", "").any(), vx::P("rx", 1).number(), vx::P("ry", 1).number()})
        .def("readData", readData, {"self", vx::P("mfile").any()})
        .def("setWork", setWork, {"self", vx::P("v").any()})  // any other value does nothing
        .def("setValueString", setValueString, {"self", vx::P("v").any()});
    vx::player::shared(cls, true);
    cls.make();
}

}  // namespace unit_QvPlayX
