// Qvffmpeg: plays a video in ffplay, converts to WAV and decodes a file's
// sound, with the programs of one media tools folder.
#include "command.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_Qvffmpeg {

namespace {

void init(handle self, handle fpath) { self.attr("fpath") = fpath; }

py::object ffplay(vx::Call& c, handle self) { return vx::media::program(c, self.attr("fpath"), "ffplay"); }
py::object ffmpeg(vx::Call& c, handle self) { return vx::media::program(c, self.attr("fpath"), "ffmpeg"); }

void playVideo(vx::Call& c, handle self, handle mfile) {
    vx::media::Cmd(c, ffplay(c, self)).window().name(mfile).start();
}

// st 1: a silent window (the caller plays the sound itself).
void playVideoX(vx::Call& c, handle self, handle mfile, handle w, handle h, handle st) {
    py::str W = vx::pyStr(vx::pyInt(w)), H = vx::pyStr(vx::pyInt(h));
    vx::media::Cmd cmd(c, ffplay(c, self));
    cmd.window();
    if (vx::eq(st, py::int_(1))) cmd.fixed("-an");
    cmd.fixed("-x").arg(W).fixed("-y").arg(H).name(mfile).start();
}

void getWavFile(vx::Call& c, handle self, handle inFile, handle outFile) {
    vx::media::Cmd cmd(c, ffmpeg(c, self));
    cmd.fixed("-i").name(inFile).fixed("-f WAV -vn").output(outFile);
    cmd.replaceOutput();
    cmd.start();  // the new file takes outFile's place on the command's thread
}

py::object getWavData(vx::Call& c, handle self, handle inFile) { return c.g("load_audio")(ffmpeg(c, self), inFile); }

}  // namespace

VX_DEFINE(qvffmpeg, Qvffmpeg) {
    m.cls("Qvffmpeg")
        .def("__init__", init, {"self", vx::P("fpath").any()})  // file names: str() of them, blanks and all
        .def("playVideo", playVideo, {"self", vx::P("mfile").any()})
        // the window's size in pixels (int() of it); st 1 a silent window
        .def("playVideoX", playVideoX,
             {"self", vx::P("mfile").any(), vx::P("w").atLeast(1), vx::P("h").atLeast(1), vx::P("st").number()})
        .def("getWavFile", getWavFile, {"self", vx::P("inFile").any(), vx::P("outFile").any()})
        .def("getWavData", getWavData, {"self", vx::P("inFile").any()})
        .make();
}

}  // namespace unit_Qvffmpeg
