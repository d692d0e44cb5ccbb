// mp3TOWAVWin: a tool window that converts an MP3/MP4 file into a WAV file
// beside it and plays the source or the result, through QvffmpegFilter.
#include "toolwin.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_mp3TOWAVWin {

namespace {

// Replaces the whole content of an Entry. The old text goes first because insert at 0 adds in
// front of what is there and would leave the previous path behind the new one.
void show(handle entry, handle text) {
    entry.attr("delete")(0, "end");
    entry.attr("insert")(0, text);
}

// Builds one path box and fills it through show. Its place is fixed at x 130 to 630, so the caller
// chooses just the row.
py::object entry(vx::Call& c, handle top, int y, handle text) {
    py::object e = c.g("tk").attr("Entry")(top);
    e.attr("place")("x"_a = 130, "y"_a = y, "width"_a = 500, "height"_a = 30);
    show(e, text);
    return e;
}

void init(vx::Call& c, handle self, handle win, handle mpath, handle m511) {
    py::object join = c.g("os").attr("path").attr("join");
    // Start paths, set before the widgets because the two entries below read them, and so that
    // play and convert have something to work on before a file is chosen.
    self.attr("mfile") = join(mpath, "media", "testVideo.mp4");
    self.attr("mfile1") = join(mpath, "media", "testVideo.wav");
    py::object top = vx::toolwin::window(c, win, win, py::str("MP3/MP4 To WAV"), py::int_(740), py::int_(160));
    self.attr("top") = top;
    // The y of the two rows, source above target; the entries below repeat them as 30 and 80, so a
    // moved row needs both changed.
    py::int_ y1(30), y2(80);
    self.attr("ax1") = vx::toolwin::button(c, top, "文件选择", py::int_(20), y1, 100, 30, self, "on_File");
    self.attr("ax2") = vx::toolwin::button(c, top, "格式转换", py::int_(20), y2, 100, 30, self, "on_Trans");
    self.attr("ax3") = entry(c, top, 30, self.attr("mfile"));
    self.attr("ax4") = entry(c, top, 80, self.attr("mfile1"));
    self.attr("ax5") = vx::toolwin::button(c, top, "播放", py::int_(640), y1, 70, 30, self, "on_Play");
    self.attr("ax6") = vx::toolwin::button(c, top, "播放", py::int_(640), y2, 70, 30, self, "on_Play1");
    self.attr("ABC") = c.g("qvffmpeg").attr("QvffmpegFilter")(m511);
    top.attr("attributes")("-topmost", true);
    // The grab sends the application's mouse and keyboard input to this window. Nothing waits
    // here, so the constructor returns while the window is still open.
    top.attr("grab_set")();
}

// The target lies beside the source: its name with ".wav" for its extension.
void on_File(vx::Call& c, handle self, handle) {
    py::object f = c.g("filedialog")
                       .attr("askopenfilename")("parent"_a = self.attr("top"), "title"_a = "选择文件",
                                                "filetypes"_a = py::make_tuple(py::make_tuple("MP4 files", "*.mp4"),
                                                                               py::make_tuple("all files", "*.*")));
    // A cancelled dialog gives an empty result; both paths and both boxes then stay as they were.
    if (!vx::truthy(f)) return;
    show(self.attr("ax3"), f);
    // splitext cuts just the last extension: "song.v2.mp4" becomes "song.v2.wav". A source already
    // ending in ".wav" yields itself as target, the case on_Trans turns away.
    py::object target = vx::add(c.g("os").attr("path").attr("splitext")(f)[py::int_(0)], py::str(".wav"));
    show(self.attr("ax4"), target);
    // The handlers for play and convert read these two attributes, not the entries, so they must
    // change together with the displayed text.
    self.attr("mfile") = f;
    self.attr("mfile1") = target;
}

void on_Play(handle self, handle) { self.attr("ABC").attr("doFfplay")(self.attr("mfile"), ""); }

void on_Play1(handle self, handle) { self.attr("ABC").attr("doFfplay")(self.attr("mfile1"), ""); }

// Tells whether two paths mean one file. The spelling is compared first, made absolute and
// case-folded where the platform does so, which also works for a target that does not exist yet.
bool sameFile(vx::Call& c, handle a, handle b) {
    py::object osPath = c.g("os").attr("path");
    auto norm = [&](handle p) { return osPath.attr("normcase")(osPath.attr("abspath")(p)); };
    if (vx::eq(norm(a), norm(b))) return true;
    // samefile raises on a missing path, hence the two exists tests before it. It finds what
    // spelling cannot show, such as a link to the source.
    return vx::truthy(osPath.attr("exists")(a)) && vx::truthy(osPath.attr("exists")(b)) &&
           vx::truthy(osPath.attr("samefile")(a, b));
}

// Converting a file onto itself would remove it first: nothing is done then.
void on_Trans(vx::Call& c, handle self, handle) {
    py::object src = self.attr("mfile"), dst = self.attr("mfile1");
    if (sameFile(c, src, dst)) return;
    // The options make ffmpeg write the WAV format and leave out video (-vn), so an MP4 source
    // gives just its sound.
    self.attr("ABC").attr("doFfmpegbat")(src, "-f WAV -vn ", dst);
}

}  // namespace

VX_DEFINE(vexaCodeGenerator, mp3TOWAVWin) {
    // The names given here must match the handler strings that init passes to the buttons.
    m.cls("mp3TOWAVWin")
        .def("__init__", init, {"self", "win", "mpath", "m511"})
        .def("on_File", on_File, {"self", "event"})
        .def("on_Play", on_Play, {"self", "event"})
        .def("on_Play1", on_Play1, {"self", "event"})
        .def("on_Trans", on_Trans, {"self", "event"})
        .make();
}

}  // namespace unit_mp3TOWAVWin
