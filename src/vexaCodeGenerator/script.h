// Shared pieces of the application script generator: text conversion, the
// design lists, the fixed Tk pieces and the lines one used slot contributes.
#pragma once

#include "../core/vexa.h"

#include <map>
#include <string>
#include <utility>

// The resize handler's tail shared by the class and Qt forms: the first
// event of at least 100 by 100 creates the QvResize and registers the controls.
#define GEN_LAZY_RESIZE                            \
    "        if (w<100) or (h<100): return\n"      \
    "        if hasattr(self,\"mWidSize\"):\n"     \
    "            self.mWidSize.resize(w,h)\n"      \
    "        else:\n"                              \
    "            self.mWidSize=qv.QvResize(w,h)\n" \
    "            self.addSizeWidget()\n"           \
    "\n"                                           \
    "    def addSizeWidget(self):\n"

namespace vx::gen {

// The UTF-8 text of a str; anything else raises TypeError as str + x would.
std::string text(py::handle o);
// str(o) as UTF-8.
std::string strText(py::handle o);
// list[i] with the interpreter's indexing (IndexError on a short list).
py::object item(py::handle list, long i);
// A slot is used when its flag != 0.
bool used(py::handle flag);
// int(v) - minus in decimal, at least 1.
std::string sizeText(py::handle v, long minus);

// Fixed Tk pieces (also the module functions of the same names).
std::string logo();
std::string importPrologue();
std::string callBackMain();
std::string tkMain(py::handle title, py::handle w, py::handle h, py::handle bg);
std::string mainloop();

// The three script forms.
enum Form { PROC, CLASS, QT };

// What the used slots add to a script.
struct Texts {
    std::string layout, func, reg;
    bool anyReg = false;
    std::map<std::string, std::pair<std::string, long>> names;  // NFKC name -> (name as written, slot)
};

// The design lists in the order the assemblers receive them.
struct Design {
    py::handle type, flag, name, x0, y0, w, h, par;
};

// Forms the lines of used slot i in form f and appends them to t.  Names
// that become identifiers and argument lists that are written are checked
// first (ValueError).
void formSlot(Form f, const Design& d, long i, Texts& t);

// The design's lists hold one entry per control slot: the used flags all 500,
// every other list each slot in use (and at least its first `least`
// entries).  A shorter list is refused by name (IndexError naming where)
// before anything is read.
void checkSlots(const char* where, py::handle flag, long least,
                std::initializer_list<std::pair<const char*, py::handle>> lists);
// checkSlots over a form's design lists; a null bg or fg: the form takes none.
void checkDesign(const char* where, long least, py::handle type, py::handle flag, py::handle name, py::handle x0,
                 py::handle y0, py::handle w, py::handle h, py::handle bg, py::handle fg, py::handle par);

// The control list of toScript: (n, text).
py::object controlList(py::handle type, py::handle flag, py::handle name, py::handle x0, py::handle y0, py::handle w,
                       py::handle h, py::handle bg, py::handle fg);

// Replaces the first occurrence of what in s with by (the placeholder must be there).
std::string fill(std::string s, const std::string& what, const std::string& by);

}  // namespace vx::gen
