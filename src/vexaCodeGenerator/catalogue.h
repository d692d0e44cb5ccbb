// The control catalogue: one row per control kind.  The type code table, the
// default parameters, the lines a slot adds to a script and the connection
// points are all read from it.
#pragma once

#include "../core/vexa.h"

#include <cstddef>

namespace vx::gen {

// An entry of the type code table (typeToName, nameToType).
struct Type {
    long code;
    const char* cls;  // typeToName
    const char* key;  // nameToType
};

// Defaults of a new control on the design form (getInitControlPar).
struct Defaults {
    const char* prefix;  // design name = prefix + controlN; nullptr: the kind has no defaults
    const char* par;     // constructor-argument text after win, x0, y0, w, h
    long w, h;
    const char* body = nullptr;  // user-function body; nullptr: None
};

// What follows the class in a slot's constructor line, in the Tk forms.
enum Cont {
    NONE,  // the kind writes no line
    GEOM,  // "(win," and the geometry text
    END,   // the call's arguments and a line end
    PAR,   // "(", the parameter text and ")"
    STUB,  // no constructor: a function stub
};

struct Emit {
    const char* mod;  // alias the script reaches the class through
    Cont cont;
    const char* args = nullptr;  // END: the arguments ("()" when null); STUB: the parameter list
    const char* cls = nullptr;   // the class created, where typeToName gives another name
};

// The Qt form's constructor line where it differs from the Tk one: always
// "=qv." + cls + "(self.win," and the geometry text, with no import line.
struct QtLine {
    const char* cls;                // nullptr: the Tk line; "": no line at all
    const char* neu = nullptr;      // rewrite of the geometry text: old -> neu
    const char* old = nullptr;      // nullptr: the kind's parameter text
    const char* second = nullptr;   // class of a second line with the same variable and geometry
    const char* comment = nullptr;  // a commented second line: its text after the variable
};

// FIRST: the first matching test gives all points.  MERGE (outputs only):
// tested when no FIRST test matched; every match assigns its points.
enum Match { FIRST, MERGE };

// Connection points, found by the name prefix anywhere in a design name.
struct Points {
    int order;           // place among the tests of its table; 0: none
    const char* ops[8];  // positions 1 to 8; nullptr: None
    Match match = FIRST;
};

struct Kind {
    Type type;
    Defaults init = {};
    Emit tk = {};
    Points out = {};  // setMenu0
    Points in = {};   // setMenu1
    QtLine qt = {};
};

struct Rows {
    const Kind* first;
    const Kind* last;
    const Kind* begin() const { return first; }
    const Kind* end() const { return last; }
};

// Every kind, in code order.
Rows kinds();

// The first row, in code order, for which has() holds and whose code equals
// code by Python's ==; nullptr when there is none.
const Kind* find(py::handle code, bool (*has)(const Kind&));

inline bool anyRow(const Kind&) { return true; }
inline bool hasDefaults(const Kind& k) { return k.init.prefix != nullptr; }

}  // namespace vx::gen
