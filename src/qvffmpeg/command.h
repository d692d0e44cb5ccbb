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
// the system looks up on PATH.
py::object program(vx::Call& c, py::handle folder, const char* name);

class Cmd {
  public:
    Cmd(vx::Call& c, py::handle program);
    Cmd& fixed(const char* text);  // fixed option text
    Cmd& opts(py::handle text);    // the caller's option text
    Cmd& name(py::handle file);    // a file name: a part starting with "-" goes as "./part"
    Cmd& arg(py::handle a);        // one argument as it is
    // Runs the program and waits for it; the exit status is not used.
    void run(py::handle cwd = py::none());
    // Runs the program on a new thread and returns at once.
    void start();
    py::list argv;

  private:
    vx::Call& c_;
};

// The folder the batch commands run in: <cwd>/ffmpeg511, or the working
// folder when there is none.
py::object batchFolder(vx::Call& c);
// The program of a batch command: the one in <cwd>/ffmpeg511, else the one
// on PATH (never one the working folder holds).
py::object batchProgram(vx::Call& c, const char* name);

// Removes an existing output file first, refusing (ValueError) an output that
// an input names, also behind protocol prefixes ("file:in.wav",
// "concat:a.wav|in.wav").  inputDir: a further folder the program resolves
// input names against (None: the working folder only).
void removeOutput(vx::Call& c, py::handle mfile, py::handle mfile1, py::handle inputDir = py::none());

}  // namespace vx::media
