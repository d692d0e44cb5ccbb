// Module utilities: folder listings, Base64/Base85 texts, WAV reading, search
// path set-up and sample scripts.
#include <string>

#include "../core/ndbuf.h"

namespace {

using namespace vx;

py::object getPYFileList(Args& a) {
    py::list names;
    for (py::handle line : a.g("os").attr("listdir")(a[0])) {
        if (truthy(line.attr("endswith")(".py"))) names.append(line);
        if (truthy(line.attr("endswith")(".pyc"))) names.append(line);
    }
    return std::move(names);
}

py::object getPYFileListX(Args& a) {
    py::list names;
    for (py::handle line : a.g("os").attr("listdir")(a[0])) names.append(line);
    return std::move(names);
}

py::object encode(Args& a, const char* how) { return a.g("base64").attr(how)(a[0].attr("encode")()); }
py::object decode(Args& a, const char* how) { return a.g("base64").attr(how)(a[0]).attr("decode")(); }

py::object readWavFile(Args& a) {
    py::tuple r = a.g("wavfile").attr("read")(a[0]);
    py::object data = r[1];
    py::object CH = a.g("np").attr("ndim")(data);
    return py::make_tuple(r[0], py::len(data), CH, data);
}

py::object setPythonPath(Args& a) {
    py::handle winDir = a[0];
    py::object join = a.g("os").attr("path").attr("join");
    py::object sPython = join(winDir, "PythonR208");
    py::object sPythonLib = join(winDir, "PythonR208", "Lib");
    py::object sPythonDll = join(winDir, "PythonR208", "DLLs");
    py::object sPythonSite = join(winDir, "PythonR208", "Lib", "site-packages");
    py::object path = a.g("sys").attr("path");
    for (py::handle p : {py::handle(winDir), py::handle(sPython), py::handle(sPythonLib), py::handle(sPythonDll),
                         py::handle(sPythonSite)})
        path.attr("append")(p);
    return none();
}

py::object tyicalScript(Args& a) {
    struct Sample {
        int k;
        const char* text;
    };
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
    const char* S = "Unfinished...";
    for (const Sample& s : samples)
        if (eq(a[0], py::int_(s.k))) S = s.text;
    return py::str(S);
}

}  // namespace

VX_DEFINE(vexaDSP, getPYFileList) { m.def("getPYFileList", getPYFileList, {"path"}); }
VX_DEFINE(vexaDSP, getPYFileListX) { m.def("getPYFileListX", getPYFileListX, {"path"}); }
VX_DEFINE(vexaDSP, txtTob64) {
    m.def("txtTob64", [](Args& a) { return encode(a, "b64encode"); }, {"txt"});
}
VX_DEFINE(vexaDSP, b64Totxt) {
    m.def("b64Totxt", [](Args& a) { return decode(a, "b64decode"); }, {"b64"});
}
VX_DEFINE(vexaDSP, txtTob85) {
    m.def("txtTob85", [](Args& a) { return encode(a, "b85encode"); }, {"txt"});
}
VX_DEFINE(vexaDSP, b85Totxt) {
    m.def("b85Totxt", [](Args& a) { return decode(a, "b85decode"); }, {"b85"});
}
VX_DEFINE(vexaDSP, readWavFile) { m.def("readWavFile", readWavFile, {"name"}); }
VX_DEFINE(vexaDSP, setPythonPath) { m.def("setPythonPath", setPythonPath, {"winDir"}); }
VX_DEFINE(vexaDSP, tyicalScript) { m.def("tyicalScript", tyicalScript, {"k"}); }
