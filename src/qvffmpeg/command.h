// Argument lists for ffmpeg and ffplay.  A command text of the media methods
// is built piece by piece and never reaches a shell: fixed option texts split
// on blanks, the caller's option text split by split() below, and each file
// name one argument, whole, blanks and quotes and all.
#pragma once
#include "../core/vexa.h"

#include <string>

namespace vx::media {

// Splits at blanks (space, tab, CR, LF); double quotes keep blanks in a part
// and are dropped.  Nothing else is special: apostrophes, backslashes, ";",
// "|" and "$( )" are plain text.  ValueError naming the text for an unbalanced
// double quote or a NUL.
py::list split(py::handle text);

// True for a name ffmpeg takes as a protocol URL ("pipe:1", "udp://..."),
// not as a file: a scheme of letters, digits, "+", "-" and "." before ":".
bool protocol(const std::string& name);

// <folder>/<name> (absolute) when that file exists and folder is not the
// working folder itself ("", "."), else the bare name, which run() and
// start() look up on PATH (absolute entries only).
py::object program(vx::Call& c, py::handle folder, const char* name);

class Cmd {
  public:
    Cmd(vx::Call& c, py::handle program);
    Cmd& fixed(const char* text);  // fixed option text
    Cmd& opts(py::handle text);    // the caller's option text
    // One file name, str() of file, as one argument (ValueError for a NUL;
    // none for ""): one starting with "-" goes as "./name".
    Cmd& name(py::handle file);
    Cmd& output(py::handle file);  // name(): the output replaceOutput() replaces
    Cmd& arg(py::handle a);        // one argument as it is
    // ffmpeg commands: refuses (ValueError, nothing removed or run) a command
    // that writes a file it also names elsewhere (samefile.cpp), relative
    // names taken in dir, the folder ffmpeg runs in (None: the working folder).
    void checkFiles(py::handle dir = py::none());
    // checkFiles(), then the file of output() (an image sequence name or a
    // protocol URL aside) goes on the road of replace.h: ffmpeg writes a new
    // file of the same name in a private folder beside it (so it never asks
    // before overwriting, and nothing is touched before it has run); when the
    // program has ended, the new content takes the output's place if ffmpeg
    // succeeded, and goes otherwise: after run() returns, or on the thread of
    // start().  An output that cannot be made raises before anything runs.
    // An old one ffmpeg succeeded without writing is `unwritten`.  Commands
    // that overlap on one output: the one that ends last wins.
    enum class Unwritten { Removed, Kept };
    void replaceOutput(py::handle dir = py::none(), Unwritten unwritten = Unwritten::Removed);
    // The program keeps the terminal as its standard input (the recorder,
    // which ends with q typed there).  Every other program reads an empty
    // input, so none ever waits on the terminal for an answer.
    Cmd& console();
    // Runs the program in cwd (None: the working folder) and waits for it;
    // the exit status is not used beyond the outputs above.
    void run(py::handle cwd = py::none());
    // Runs the program on a new thread and returns at once; it runs in the
    // folder its names were checked in (checkFiles, replaceOutput).
    void start();
    // A player window: start() waits for it on a daemon thread, so a script
    // whose last line opened it ends, and the window stays open on its own
    // (as with a plain Popen) until its user closes it.
    Cmd& window();
    py::list argv;

  private:
    py::object input() const;
    vx::Call& c_;
    Py_ssize_t output_ = -1;  // where output()'s parts begin in argv
    bool console_ = false;
    bool window_ = false;
    py::object where_ = py::none();  // the folder of the checked names
    py::list swaps_;                 // (road capsule, output path, removed if unwritten)
};

// The folder the batch commands run in: <cwd>/ffmpeg511, or the working
// folder when there is none.
py::object batchFolder(vx::Call& c);
// The program of a batch command: the one in <cwd>/ffmpeg511, else the one
// on PATH (never one the working folder holds).
py::object batchProgram(vx::Call& c, const char* name);

// The same-file guard behind Cmd::checkFiles: argv as ffmpeg takes it, its
// relative names in dir.
void guardFiles(vx::Call& c, const py::list& argv, py::handle dir);
// True for an image sequence name ("img%03d.png").
bool imagePattern(const std::string& name);
// True when ffmpeg writes several files for the output name: a sequence name
// that the muxer `format` (given with -f, "" for none) or, with none, the
// name's picture extension makes a sequence.  Any other name ("take%2d.wav")
// is one file of that name.
bool writesSequence(const std::string& name, const std::string& format);

}  // namespace vx::media
