// QvPlay: an audio file player.  The whole file is loaded at its own rate as
// one channel; while it plays, every tick hands the slice due to play next to
// the callback lists.
#include "player.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_QvPlay {

namespace {

void init(vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle cb, handle cf,
          handle fsize, handle T, handle mfile, handle rx, handle ry) {
    vx::player::init(c, self, win, x0, y0, w, h, cb, cf, fsize, rx, ry, "Play: 0");
    self.attr("T") = T;
    self.attr("tid") = py::none();
    self.attr("readData")(mfile);
}

// A file that cannot be loaded raises before any sound attribute changes.
// One loaded while playing plays at once, in place of the old one.
void readData(vx::Call& c, handle self, handle mfile) {
    if (!vx::eq(mfile, py::str(""))) {
        py::object r = c.g("librosa").attr("load")(mfile, "mono"_a = true, "sr"_a = py::none());
        py::object y = r[py::int_(0)], sr = r[py::int_(1)];
        self.attr("dataPlay") = y;
        self.attr("FsPlay") = sr;
        self.attr("CHPlay") = 1;
        self.attr("NPlay") = py::int_(py::len(y));
        vx::player::restart(c, self);
    }
    vx::player::reportAll(self);
}

py::object setWork(vx::Call& c, handle self, handle v) {
    py::object types = py::make_tuple(py::make_tuple("MP3 files", "*.mp3"), py::make_tuple("WAV files", "*.wav"),
                                      py::make_tuple("all files", "*.*"));
    return vx::player::setWork(c, self, v, types, false);
}

void setValueString(handle self, handle v) { self.attr("readData")(v); }

}  // namespace

VX_DEFINE(vexaSimpleAudio, QvPlay) {
    vx::ClassDef cls = m.cls("QvPlay");
    cls.def("__init__", init,
            {"self", vx::P("win").any(), vx::P("x0").number(), vx::P("y0").number(), vx::P("w").number(),
             vx::P("h").number(), vx::P("cb", "#00aacc").text(), vx::P("cf", "#eeee00").text(),
             vx::P("fsize", 11).whole(), vx::player::period(), vx::P("mfile", "").any(), vx::P("rx", 1).number(),
             vx::P("ry", 1).number()})
        .def("readData", readData, {"self", vx::P("mfile").any()})
        .def("setWork", setWork, {"self", vx::P("v").any()})  // any other value does nothing
        .def("setValueString", setValueString, {"self", vx::P("v").any()});
    vx::player::shared(cls, false);
    cls.make();
}

}  // namespace unit_QvPlay
