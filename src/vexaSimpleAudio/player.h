// What the audio and the video file player share: the label, the sound
// attributes, the run codes, the tick and the callback lists.
//
// Lifecycle: empty (FsPlay 0) -> loaded -> playing (st 1, one tick chain on
// the label's after timer).  The pending tick's id is kept in tid, so a stop
// (run code 1 or the end of the sound) cancels it: no slice is delivered
// after a stop, and a quick restart never runs two chains.
#pragma once
#include "../toolkit/tk/control.h"

namespace vx::player {

// Construction steps shared by both players: geometry, colours, st, sum, the
// four callback lists, the label showing text, and the sound attributes at 0.
void init(vx::Call& c, py::handle self, py::handle win, py::handle x0, py::handle y0, py::handle w, py::handle h,
          py::handle cb, py::handle cf, py::handle fsize, py::handle rx, py::handle ry, const char* text);

// Calls the callBackAll entries with (1.0/FsPlay, dataPlay); nothing while no
// sound is loaded.
void reportAll(py::handle self);

// While playing, the playback starts again on the sound now loaded, from its
// start, with its own step: what plays and what the ticks slice never differ.
void restart(vx::Call& c, py::handle self);

// Run codes 0 to 2 (the body of setWork).  filetypes: the dialog's list;
// video: the player keeps the chosen name and opens the picture window at a
// start.
py::object setWork(vx::Call& c, py::handle self, py::handle v, py::handle filetypes, bool video);

// The tick period T in ms, a whole number Tk's `after` takes (a period of 0
// would tick without end and deliver nothing).
vx::P period();

// The class's shared methods, added after its own.
void shared(vx::ClassDef& cls, bool video);

}  // namespace vx::player
