// QvffmpegFilter's methods, spread over the files of their families.
#pragma once
#include "command.h"

namespace vx::avfilter {
using py::handle;

py::object ffplay(vx::Call& c, handle self);
py::object ffmpeg(vx::Call& c, handle self);

// Batch-file family: run in the batch folder, no batch file written.
void doFfplaybat(vx::Call& c, handle self, handle mfile, handle order);
void doFfmpegbat(vx::Call& c, handle self, handle mfile, handle order, handle mfile1);
void doFfmpegInfo(vx::Call& c, handle self, handle mfile);
void doImagebat(vx::Call& c, handle self, handle mfile, handle order, handle mfile1);

// Screen and sound recording.
void doRec(vx::Call& c, handle self, handle mfile, handle mfile1, handle v);

}  // namespace vx::avfilter
