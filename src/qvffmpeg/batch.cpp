// QvffmpegFilter's batch commands: the programs run in the batch folder
// (<cwd>/ffmpeg511), with no batch file and no change of the process folder.
// Without that folder they run in the working folder, but the programs are
// still the ones on PATH.  File names are taken in the folder the programs
// run in, by the same-file guard as by ffmpeg.
#include "filter.h"
namespace vx::avfilter {
void doFfplaybat(vx::Call& c, handle, handle mfile, handle order) {
    py::object dir = vx::media::batchFolder(c);
    vx::media::Cmd(c, vx::media::batchProgram(c, "ffplay")).name(mfile).opts(order).run(dir);
}
void doFfmpegbat(vx::Call& c, handle, handle mfile, handle order, handle mfile1) {
    py::object dir = vx::media::batchFolder(c);
    vx::media::Cmd cmd(c, vx::media::batchProgram(c, "ffmpeg"));
    cmd.fixed("-i").name(mfile).opts(order).fixed("-vcodec mpeg4  -q:v 1").output(mfile1);
    cmd.replaceOutput(dir);
    cmd.run(dir);
}
void doFfmpegInfo(vx::Call& c, handle, handle mfile) {
    py::object dir = vx::media::batchFolder(c);
    vx::media::Cmd cmd(c, vx::media::batchProgram(c, "ffmpeg"));
    cmd.fixed("-i").name(mfile).checkFiles(dir);
    cmd.run(dir);
}
void doImagebat(vx::Call& c, handle, handle mfile, handle order, handle mfile1) {
    py::object dir = vx::media::batchFolder(c);
    vx::media::Cmd cmd(c, vx::media::batchProgram(c, "ffmpeg"));
    cmd.fixed("-i").name(mfile).opts(order).fixed("-q:v 1").output(mfile1);
    cmd.replaceOutput(dir, vx::media::Cmd::Unwritten::Kept);  // never removed first
    cmd.run(dir);
}
}  // namespace vx::avfilter
