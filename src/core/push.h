// One whole push per block.  A block with a timer thread of its own pushes
// from that thread and from every thread that calls its setters.  Each push
// goes through pushWhole: the state it changes and the arguments it hands out
// are made in the block's turn (one thread at a time per block), and its
// callback lists are called after the turn is let go, every entry with those
// same arguments.  So no push mixes the state of two, and a callback may call
// the block again or wait for the GUI thread.
#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "vexa.h"

namespace vx {

// The pushes one turn made, fired in the order added, each list by the firing
// rule (length taken once, a raising entry ends the pass and the pushes after it).
class Pushes {
  public:
    void add(const char* list, py::tuple args) { items_.emplace_back(list, std::move(args)); }

  private:
    friend void pushWhole(py::handle, const std::function<void(Pushes&)>&);
    std::vector<std::pair<const char*, py::tuple>> items_;
};

// Runs make in self's turn, then fires what it added.  A thread waits for the
// turn without the GIL, at most kTurnWait seconds (RuntimeError then: nothing
// ran); the thread holding it may take it again (a setter called from inside
// the block's own computation).
void pushWhole(py::handle self, const std::function<void(Pushes&)>& make);

// A change of a block's state that pushes nothing (a command, a received
// block stored for a later push), in the same turn.
inline void inTurn(py::handle self, const std::function<void()>& change) {
    pushWhole(self, [&](Pushes&) { change(); });
}

inline constexpr int kTurnWait = 10;

}  // namespace vx
