// QvffmpegFilter: playback, conversion, image export and filter shortcuts on
// the ffmpeg and ffplay of one media tools folder.
#include "filter.h"

#include <cctype>
#include <string>

namespace vx::avfilter {

py::object ffplay(vx::Call& c, handle self) { return vx::media::program(c, self.attr("fpath"), "ffplay"); }
py::object ffmpeg(vx::Call& c, handle self) { return vx::media::program(c, self.attr("fpath"), "ffmpeg"); }

namespace {

void init(handle self, handle fpath) { self.attr("fpath") = fpath; }

void doFfplay(vx::Call& c, handle self, handle mfile, handle order) {
    vx::media::Cmd(c, ffplay(c, self)).name(mfile).opts(order).run();
}

void doFfplayX(vx::Call& c, handle self, handle mfile, handle order) {
    vx::media::Cmd(c, ffplay(c, self)).window().name(mfile).opts(order).start();
}

void doFfplayTwo(vx::Call& c, handle self, handle mfile, handle mfile1) {
    vx::media::Cmd first(c, ffplay(c, self)), second(c, ffplay(c, self));
    first.name(mfile);
    second.name(mfile1);  // both names checked before a player starts
    first.window().start();
    second.run();
}

void doFfmpeg(vx::Call& c, handle self, handle mfile, handle order, handle mfile1) {
    vx::media::Cmd cmd(c, ffmpeg(c, self));
    cmd.fixed("-i").name(mfile).opts(order).fixed("-vcodec mpeg4  -q:v 1").output(mfile1);
    cmd.replaceOutput();
    cmd.run();
}

void doFfmpegImage(vx::Call& c, handle self, handle mfile, handle order, handle mfile1) {
    vx::media::Cmd cmd(c, ffmpeg(c, self));
    cmd.fixed("-i").name(mfile).opts(order).fixed("-q:v 1").output(mfile1);
    cmd.replaceOutput(py::none(), vx::media::Cmd::Unwritten::Kept);  // never removed first
    cmd.run();
}

// True for a decimal number text: digits with at most one point, an optional
// sign and exponent.
bool decimal(const std::string& t) {
    size_t i = 0, n = t.size(), digits = 0;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    bool point = false;
    for (; i < n && (std::isdigit(static_cast<unsigned char>(t[i])) || (t[i] == '.' && !point)); ++i) {
        if (t[i] == '.')
            point = true;
        else
            ++digits;
    }
    if (!digits) return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        if (++i < n && (t[i] == '+' || t[i] == '-')) ++i;
        size_t e = i;
        while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
        if (i == e) return false;
    }
    return i == n;
}

// The filter setting formatted into templ: a number, or numbers joined by ":"
// (the filter's own option list); anything else could carry further options
// or filters into the command and is refused (ValueError).
py::object format(const char* templ, handle v, const std::string& name) {
    std::string t = vx::pyStr(v);
    bool ok = true;
    for (size_t i = 0, j; ok && i <= t.size(); i = j + 1) {
        j = t.find(':', i);
        if (j == std::string::npos) j = t.size();
        ok = decimal(t.substr(i, j - i));
    }
    if (!ok) vx::raise(PyExc_ValueError, name + " must be a number, not " + std::string(py::repr(v)));
    return vx::check(PyNumber_Remainder(py::str(templ).ptr(), v.ptr()));
}

void checkShake(vx::Call& c, handle self, handle mfile, handle mfile1, handle v) {
    self.attr("doFfmpeg")(mfile, format("-vf vidstabdetect=shakiness=%s -f null", v, c.where() + ": v"), mfile1);
}

// k 0 converts into mfile1, k 1 previews in ffplay, any other k does nothing.
void convertOrPreview(handle self, handle mfile, handle mfile1, py::object order, handle k) {
    if (vx::eq(k, py::int_(0))) self.attr("doFfmpeg")(mfile, order, mfile1);
    if (vx::eq(k, py::int_(1))) self.attr("doFfplay")(mfile, order);
}

void unShake(vx::Call& c, handle self, handle mfile, handle mfile1, handle v, handle k) {
    convertOrPreview(self, mfile, mfile1, format("-vf vidstabtransform=smoothing=%s", v, c.where() + ": v"), k);
}

void Sharpen(vx::Call& c, handle self, handle mfile, handle mfile1, handle t, handle k) {
    convertOrPreview(self, mfile, mfile1, format("-vf unsharp=%s", t, c.where() + ": t"), k);
}

}  // namespace
}  // namespace vx::avfilter

VX_DEFINE(qvffmpeg, QvffmpegFilter) {
    using namespace vx::avfilter;
    m.cls("QvffmpegFilter")
        // file names and option texts: str() of them (a name whole, an option text split at blanks)
        .def("__init__", init, {"self", vx::P("fpath").any()})
        .def("doFfplay", doFfplay, {"self", vx::P("mfile").any(), vx::P("order").any()})
        .def("doFfplayX", doFfplayX, {"self", vx::P("mfile").any(), vx::P("order").any()})
        .def("doFfplayTwo", doFfplayTwo, {"self", vx::P("mfile").any(), vx::P("mfile1").any()})
        .def("doFfmpeg", doFfmpeg, {"self", vx::P("mfile").any(), vx::P("order").any(), vx::P("mfile1").any()})
        .def("doFfmpegImage", doFfmpegImage,
             {"self", vx::P("mfile").any(), vx::P("order").any(), vx::P("mfile1").any()})
        .def("doFfplaybat", doFfplaybat, {"self", vx::P("mfile").any(), vx::P("order").any()})
        .def("doFfmpegbat", doFfmpegbat, {"self", vx::P("mfile").any(), vx::P("order").any(), vx::P("mfile1").any()})
        .def("doFfmpegInfo", doFfmpegInfo, {"self", vx::P("mfile").any()})
        .def("doImagebat", doImagebat, {"self", vx::P("mfile").any(), vx::P("order").any(), vx::P("mfile1").any()})
        // run codes: any other value does nothing; a filter setting is a number or numbers joined by ":"
        .def("doRec", doRec, {"self", vx::P("mfile").any(), vx::P("mfile1").any(), vx::P("v").any()})
        .def("checkShake", checkShake, {"self", vx::P("mfile").any(), vx::P("mfile1").any(), vx::P("v").any()})
        .def("unShake", unShake,
             {"self", vx::P("mfile").any(), vx::P("mfile1").any(), vx::P("v").any(), vx::P("k").any()})
        .def("Sharpen", Sharpen,
             {"self", vx::P("mfile").any(), vx::P("mfile1").any(), vx::P("t").any(), vx::P("k").any()})
        .make();
}
