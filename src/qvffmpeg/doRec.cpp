// QvffmpegFilter.doRec: the X11 screen (whole or a rectangle) and the
// PulseAudio default source, recorded by ffmpeg until it ends.
#include "filter.h"

#include <string>

namespace vx::avfilter {

namespace {

py::str display(vx::Call& c) { return vx::pyStr(c.g("os").attr("environ").attr("get")("DISPLAY", ":0")); }

py::object part(const py::list& parts, long i) { return vx::check(PySequence_GetItem(parts.ptr(), i)); }

}  // namespace

// v 0 screen, 1 screen and sound, 2 sound into mfile1, 3 the rectangle
// "left,top,right,bottom" of mfile1; any other v records nothing.
void doRec(vx::Call& c, handle self, handle mfile, handle mfile1, handle v) {
    vx::media::Cmd cmd(c, ffmpeg(c, self));
    cmd.console();  // a recording ends with q typed in the terminal
    if (vx::eq(v, py::int_(0))) {
        cmd.fixed("-f x11grab -framerate 30 -i").arg(display(c)).fixed("-vcodec mpeg4  -q:v 1 -y").name(mfile).run();
    } else if (vx::eq(v, py::int_(1))) {
        cmd.fixed("-f x11grab -framerate 30 -i").arg(display(c)).fixed("-f pulse -i default -y").name(mfile).run();
    } else if (vx::eq(v, py::int_(2))) {
        cmd.fixed("-f pulse -i default -y").name(mfile1).run();
    } else if (vx::eq(v, py::int_(3))) {
        py::list parts = vx::pyStr(mfile1).attr("split")(",");
        py::object w = vx::sub(vx::pyInt(part(parts, 2)), vx::pyInt(part(parts, 0)));
        py::object h = vx::sub(vx::pyInt(part(parts, 3)), vx::pyInt(part(parts, 1)));
        py::str left = vx::pyStr(vx::pyInt(part(parts, 0))), top = vx::pyStr(vx::pyInt(part(parts, 1)));
        py::str size = vx::pyStr(w) + py::str("x") + vx::pyStr(h);
        py::str at = display(c) + py::str("+") + left + py::str(",") + top;
        cmd.fixed("-f x11grab -framerate 30 -video_size").arg(size).fixed("-i").arg(at);
        cmd.fixed("-vcodec mpeg4  -q:v 1 -y").name(mfile).run();
    }
}

}  // namespace vx::avfilter
