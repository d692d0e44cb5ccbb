// Argument lists for ffmpeg and ffplay.  A command text of the media methods
// is built piece by piece and never reaches a shell: fixed option texts split
// on blanks, the caller's option text and file names split by split() below.
#pragma once
#include "../core/vexa.h"

namespace vx::media {

// Splits at blanks (space, tab, CR, LF); double quotes keep blanks in a part
// and are dropped.  Nothing else is special: apostrophes, backslashes, ";",
// "|" and "$( )" are plain text.  ValueError naming the text for an unbalanced
// double quote or a NUL.
py::list split(py::handle text);

// <folder>/<name> (absolute) when that file exists, else the bare name, which
// run() and start() look up on PATH (absolute entries only).
py::object program(vx::Call& c, py::handle folder, const char* name);

class Cmd {
  public:
    Cmd(vx::Call& c, py::handle program);
    Cmd& fixed(const char* text);  // fixed option text
    Cmd& opts(py::handle text);    // the caller's option text
    Cmd& name(py::handle file);    // a file name: a part starting with "-" goes as "./part"
    Cmd& output(py::handle file);  // name(): the output replaceOutput() removes
    Cmd& arg(py::handle a);        // one argument as it is
    // ffmpeg commands: refuses (ValueError, nothing removed or run) a command
    // that writes a file it also names elsewhere (samefile.cpp), relative
    // names taken in dir, the folder ffmpeg runs in (None: the working folder).
    void checkFiles(py::handle dir = py::none());
    // checkFiles(), then removes the existing files of output(), so ffmpeg
    // never asks before overwriting them.
    void replaceOutput(py::handle dir = py::none());
    // Runs the program in cwd (None: the working folder) and waits for it;
    // the exit status is not used.
    void run(py::handle cwd = py::none());
    // Runs the program on a new thread and returns at once.
    void start();
    py::list argv;

  private:
    vx::Call& c_;
    Py_ssize_t output_ = -1;  // where output()'s parts begin in argv
};

// The folder the batch commands run in: <cwd>/ffmpeg511, or the working
// folder when there is none.
py::object batchFolder(vx::Call& c);
// The program of a batch command: the one in <cwd>/ffmpeg511, else the one
// on PATH (never one the working folder holds).
py::object batchProgram(vx::Call& c, const char* name);

// The same-file guard behind Cmd::checkFiles: argv as ffmpeg takes it, its
// relative names in dir; from argv[first] on, the parts of the output to
// remove (first < 0: none is removed).
void guardFiles(vx::Call& c, const py::list& argv, py::handle dir, Py_ssize_t first, bool remove);

}  // namespace vx::media
