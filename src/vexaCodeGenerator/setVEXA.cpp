// setVEXA and setMoltara: copy the designer, companion and example scripts from
// the package's main folder into the working folder, then say what was made.
// Each copy goes through the package's file writer, so a link another user
// planted in a shared folder is never followed.
#include <sys/stat.h>

#include "../core/vexa.h"
#include "../shared/writefile.h"

using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_setVEXA {

namespace {

// (source in <package>/main, destination in the working folder), in copy order.
const char* const kCopies[][2] = {
    {"MoltaraIDEX.py", "Moltara.py"},
    {"QvCodeSet.py", "VEXA_PPT.py"},
    {"ffmpeg.txt", "ffmpeg.txt"},
    {"VEXAExample_Piano.py", "Example_Piano.py"},
    {"VEXAExample_Spectrum.py", "Example_Spectrum.py"},
    {"VEXAExample_Play.py", "Example_Play.py"},
};

const char* const kDone[] = {
    "建立VEXA初始工作环境：",
    "Moltara.py：        VEXA图形化编程环境",
    "VEXA_PPT.py：   VEXA_PPT课堂教学伴侣",
    "Example_Piano.py：   VEXA控件实现的小电子琴样例",
    "Example_Spectrum.py：VEXA控件实现的典型信号频谱分析样例",
    "Example_Play.py：    VEXA控件实现的WAV音频文件分析样例",
    "完成",
};

// Reads the source, then writes it to the target (never the source itself).
void copyFile(vx::Call& c, handle src, handle dst) {
    py::object f = vx::builtin("open")(src, "rb");
    py::object data;
    struct stat st;
    try {
        data = f.attr("read")();
        int fd = static_cast<int>(PyLong_AsLong(f.attr("fileno")().ptr()));
        if (fd < 0 || fstat(fd, &st) != 0) c.g("os").attr("fstat")(f.attr("fileno")());
    } catch (...) {
        f.attr("close")();
        throw;
    }
    f.attr("close")();
    vx::writeFile(dst, data.cast<std::string>(), &st);
}

void setVEXA(vx::Call& c) {
    py::object mPath = c.g("mPath");
    mPath.attr("appendPythonPath")();
    py::object os = c.g("os");
    py::object join = os.attr("path").attr("join");
    py::object rootPath = os.attr("getcwd")();
    py::object vexaPath = mPath.attr("getVEXAPath")();
    for (const auto& cp : kCopies) copyFile(c, join(vexaPath, "main", cp[0]), join(rootPath, cp[1]));
    py::object print = c.g("print");
    for (const char* line : kDone) print(line);
}

void setMoltara(vx::Call& c) { c.g("setVEXA")(); }

}  // namespace

VX_DEFINE(vexaCodeGenerator, setMoltara) { m.def("setMoltara", setMoltara, {}); }
VX_DEFINE(vexaCodeGenerator, setVEXA) { m.def("setVEXA", setVEXA, {}); }

}  // namespace unit_setVEXA
