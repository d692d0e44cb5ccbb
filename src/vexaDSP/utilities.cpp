// Module utilities: folder listings, Base64/Base85 texts, WAV reading, search
// path set-up and sample scripts.
#include <string>

#include "../core/vexa.h"
#include "../shared/wavfile.h"

// This file's own names, apart from those of the files built with it.
namespace unit_utilities {

namespace {

using namespace vx;
using py::handle;

// Names come in the order os.listdir gives them, without their folder. The test is on the name
// alone and is case-sensitive, so a folder called x.py is listed and A.PY is not.
py::object getPYFileList(Call& c, handle path) {
    py::list names;
    for (handle line : c.g("os").attr("listdir")(path)) {
        if (truthy(line.attr("endswith")(".py"))) names.append(line);
        // A name ending in .pyc does not end in .py, so no name is added twice.
        if (truthy(line.attr("endswith")(".pyc"))) names.append(line);
    }
    return std::move(names);
}

// No filter here: subfolders and files of other types are listed too.
py::object getPYFileListX(Call& c, handle path) {
    py::list names;
    for (handle line : c.g("os").attr("listdir")(path)) names.append(line);
    return std::move(names);
}

// The text becomes UTF-8 bytes first, and base64 returns bytes, not str: "A" gives b'QQ==' with
// b64encode.
py::object encode(const Call& c, const char* how, handle txt) { return c.g("base64").attr(how)(txt.attr("encode")()); }
// The reverse of encode when how names the matching decoder. Decoded bytes that are not valid
// UTF-8 raise UnicodeDecodeError.
py::object decode(const Call& c, const char* how, handle b) { return c.g("base64").attr(how)(b).attr("decode")(); }

// Returns (rate, length, CH, data). The length is that of the first axis, and CH is the number of
// dimensions of the array: 1 for a flat array, 2 for a table.
py::object readWavFile(Call& c, handle name) {
    py::tuple r = readWav(c, name);
    py::object data = r[1];
    py::object CH = c.g("np").attr("ndim")(data);
    return py::make_tuple(r[0], py::len(data), CH, data);
}

// Appends winDir and four folders below it to sys.path, so modules found through earlier entries
// still win. Nothing checks that the folders exist, and a second call appends them again.
py::object setPythonPath(Call& c, handle winDir) {
    py::object join = c.g("os").attr("path").attr("join");
    py::object sPython = join(winDir, "PythonR208");
    py::object sPythonLib = join(winDir, "PythonR208", "Lib");
    py::object sPythonDll = join(winDir, "PythonR208", "DLLs");
    py::object sPythonSite = join(winDir, "PythonR208", "Lib", "site-packages");
    py::object path = c.g("sys").attr("path");
    // The handles only borrow; the named objects above keep the joined paths alive during the
    // loop.
    for (handle p : {winDir, handle(sPython), handle(sPythonLib), handle(sPythonDll), handle(sPythonSite)})
        path.attr("append")(p);
    return none();
}

py::object tyicalScript(handle k) {
    struct Sample {
        int k;
        const char* text;
    };
    // The numbers are the k values callers pass, not positions in the table, and 3 and 4 have no
    // entry.
    static const Sample samples[] = {
        {1,
         "#SineWave: x=Asin(2*pi*F*t+Q)\n\n"
         "dt=1.0/Fs\n"
         "t=np.arange(N)*dt\n"
         "x=A*np.sin(2*np.pi*F*t+np.pi*Q/180)\n\n"},
        {2,
         "#Amplitude Spectrum\n"
         "from scipy.fftpack import fft,ifft\n\n"
         "y=np.abs(fft(x))\n"
         "Amp=2*y[:int(N/2)]/N\n"
         "f=np.arange(int(N/2))*Fs/N\n\n"},
        {5,
         "#Numpy Array to sound\n"
         "import vexa.vexaSimpleAudio as sa\n\n"
         "sa.play(ch,fs,x,0)\n\n"},
        {6,
         "#WAV file t0 Numpy Array\n"
         "import vexa.vexaDSP as dsp\n\n"
         "name='Dream2.wav'\n"
         "[Fs,N,CH,data]=dsp.readWavFile(name)\n"
         "plt.plot(data)\n"
         "plt.show()\n\n"},
    };
    // Stays the answer for any k without a sample, so an unknown number raises no error.
    const char* S = "Unfinished...";
    // The loop does not stop at a match; that is harmless while each k appears once, but with a
    // duplicate the later entry would win.
    for (const Sample& s : samples)
        if (eq(k, py::int_(s.k))) S = s.text;
    return py::str(S);
}

}  // namespace

VX_DEFINE(vexaDSP, getPYFileList) { m.def("getPYFileList", getPYFileList, {vx::P("path").any()}); }
VX_DEFINE(vexaDSP, getPYFileListX) { m.def("getPYFileListX", getPYFileListX, {vx::P("path").any()}); }
// The four codec functions differ only in the base64 function they name. A text must come back
// through the partner of the one that encoded it, b64 with b64 and b85 with b85.
VX_DEFINE(vexaDSP, txtTob64) {
    m.def("txtTob64", [](Call& c, handle txt) { return encode(c, "b64encode", txt); }, {vx::P("txt").any()});
}
VX_DEFINE(vexaDSP, b64Totxt) {
    m.def("b64Totxt", [](Call& c, handle b64) { return decode(c, "b64decode", b64); }, {vx::P("b64").any()});
}
VX_DEFINE(vexaDSP, txtTob85) {
    m.def("txtTob85", [](Call& c, handle txt) { return encode(c, "b85encode", txt); }, {vx::P("txt").any()});
}
VX_DEFINE(vexaDSP, b85Totxt) {
    m.def("b85Totxt", [](Call& c, handle b85) { return decode(c, "b85decode", b85); }, {vx::P("b85").any()});
}
VX_DEFINE(vexaDSP, readWavFile) { m.def("readWavFile", readWavFile, {vx::P("name").any()}); }
VX_DEFINE(vexaDSP, setPythonPath) { m.def("setPythonPath", setPythonPath, {vx::P("winDir").any()}); }
VX_DEFINE(vexaDSP, tyicalScript) { m.def("tyicalScript", tyicalScript, {vx::P("k").any()}); }

}  // namespace unit_utilities
