// The control list and the two Tk forms of the application script.
#include "script.h"

namespace vx::gen {

// Turns parallel lists that describe controls, one entry per slot, into text: a plain control
// list, a flat Tk script, or a Tk script built around a class. Both script forms run checkDesign
// first, because they then read the lists by slot number. They walk the slots in ascending order,
// pass each used one to formSlot with a shared Texts, and join its parts with fixed text at the
// end. The class form returns the plain list instead when fewer than two slots are used.
const long kSlots = 500;

// Returns (n, text): the text has n on its first line, then one line per used slot with type,
// name, x0, y0, w, h, bg and fg. The count is known only after the walk, so the lines collect in
// body and n is put in front. With no slot used the text is "0" and a newline.
py::object controlList(py::handle type, py::handle flag, py::handle name, py::handle x0, py::handle y0, py::handle w,
                       py::handle h, py::handle bg, py::handle fg) {
    long n = 0;
    std::string body;
    for (long i = 0; i < kSlots; ++i) {
        if (!used(item(flag, i))) continue;
        ++n;
        body += strText(item(type, i)) + "," + text(item(name, i)) + "," + strText(item(x0, i)) + "," +
                strText(item(y0, i)) + "," + strText(item(w, i)) + "," + strText(item(h, i)) + "," + text(item(bg, i)) +
                "," + text(item(fg, i)) + "\n";
    }
    return py::make_tuple(n, py::str(std::to_string(n) + "\n" + body));
}

// Finds the highest used slot and requires each given list to reach it, so those lists may be
// shorter than 500 entries but flag may not. With slots 0 and 7 used, last is 7: a list of 7
// entries is refused, one of 8 passes.
void checkSlots(const char* where, py::handle flag, long least,
                std::initializer_list<std::pair<const char*, py::handle>> lists) {
    auto refuse = [where](const char* arg, Py_ssize_t n, const std::string& why) {
        vx::raise(PyExc_IndexError, std::string(where) + ": " + arg +
                                        " must hold an entry for each of the 500 control slots" + why + ", not " +
                                        std::to_string(n));
    };
    Py_ssize_t n = PyObject_Length(flag.ptr());
    // A negative length means Python has already set an exception, which is passed on unchanged.
    if (n < 0) throw py::error_already_set();
    if (n < kSlots) refuse("controlGroup", n, "");
    long last = -1;
    for (long i = 0; i < kSlots; ++i)
        if (used(item(flag, i))) last = i;
    std::string why = " in use (slot " + std::to_string(last) + " is)";
    // The caller reads the first least slots whether used or not. With least 1 and no slot used,
    // last rises from -1 to 0, so empty lists are refused; with least 0 it stays -1 and they pass.
    if (last < least - 1) {
        last = least - 1;
        why = " read (slot " + std::to_string(last) + ")";
    }
    for (const auto& [arg, list] : lists) {
        // Tests for a null handle, not Python truth, so an empty list still has its length
        // checked.
        if (!list) continue;  // a list this form does not take
        Py_ssize_t len = PyObject_Length(list.ptr());
        if (len < 0) throw py::error_already_set();
        if (len <= last) refuse(arg, len, why);
    }
}

// Pairs each list with its Python parameter name, so that the IndexError can name the argument; bg
// and fg are null handles in the form without colours.
void checkDesign(const char* where, long least, py::handle type, py::handle flag, py::handle name, py::handle x0,
                 py::handle y0, py::handle w, py::handle h, py::handle bg, py::handle fg, py::handle par) {
    checkSlots(where, flag, least,
               {{"controlTypeGroup", type},
                {"controlNameGroup", name},
                {"controlX0Group", x0},
                {"controlY0Group", y0},
                {"controlWGroup", w},
                {"controlHGroup", h},
                {"controlbgGroup", bg},
                {"controlfgGroup", fg},
                {"controlParGroup", par}});
}

}  // namespace vx::gen

namespace {

using vx::gen::Design;
using vx::gen::Texts;

py::object toScript(py::handle type, py::handle flag, py::handle name, py::handle x0, py::handle y0, py::handle w,
                    py::handle h, py::handle bg, py::handle fg) {
    return vx::gen::controlList(type, flag, name, x0, y0, w, h, bg, fg);
}

// Returns (used slots, script, registration text); the registration text is handed back separately
// and is not part of the script.
py::object toPythonScriptNew(py::handle, py::handle, py::handle, py::handle type, py::handle flag, py::handle name,
                             py::handle x0, py::handle y0, py::handle w, py::handle h, py::handle par) {
    // slot 0 (the main window) gives the window's name and size
    vx::gen::checkDesign("toPythonScriptNew", 1, type, flag, name, x0, y0, w, h, py::handle(), py::handle(), par);
    std::string head = vx::gen::logo() + vx::gen::importPrologue();
    std::string menu = vx::gen::callBackMain();
    std::string mainWin =
        vx::gen::tkMain(vx::gen::item(name, 0), vx::gen::item(w, 0), vx::gen::item(h, 0), py::str("#ddeeee"));
    std::string loop = vx::gen::mainloop();
    Texts t;
    t.layout = "#==Layout of controls=================\n";
    t.reg = "#==Add sizeable widgets=======\n";
    Design d{type, flag, name, x0, y0, w, h, par};
    long k = 0;
    for (long i = 0; i < vx::gen::kSlots; ++i) {
        if (!vx::gen::used(vx::gen::item(flag, i))) continue;
        ++k;
        vx::gen::formSlot(vx::gen::PROC, d, i, t);
    }
    // Joined only after the walk, because the slots' t.func and t.layout stand on opposite sides
    // of the window text.
    std::string script =
        head + menu + t.func + mainWin + t.layout + "\n#=User defined data probe============\n#ZZZZZZZZ\n" + loop;
    return py::make_tuple(k, py::str(script), py::str(t.reg));
}

// Ends inside __init__, so text appended with four spaces of indent continues the class. start
// calls innerOpen, which toPythonScriptClass supplies. The aaa=111 line with its eight spaces is a
// placeholder and must match the fill call there exactly.
const char* const kClassHead =
    "#===Start APP Class=====================\n"
    "class myAPPClass:\n"
    "    def start(self):\n"
    "        self.tMain=tk.Frame(self.win,bg=win.cget(\"bg\"))\n"
    "        self.tMain.pack(side=tk.LEFT,fill=tk.BOTH,expand=True)\n"
    "        self.innerOpen(self.tMain);\n"
    "\n"
    "    def destroy(self):\n"
    "        self.tMain.destroy();\n"
    "\n"
    "    def winResize(self,event):\n"
    "        w=self.tMain.winfo_width()\n"
    "        h=self.tMain.winfo_height()\n" GEN_LAZY_RESIZE
    "        aaa=111\n"
    "\n"
    "    def __init__(self,win=None):\n"
    "        #=vars===================\n"
    "        self.win=win\n";

// The window is created before myApp.start() because start reads the global win. The quoted
// 1111x777 is the size placeholder that toPythonScriptClass looks for, quotes included.
const char* const kMainCode =
    "\n"
    "#==Main Program to test App Class====================\n"
    "#=Exit========\n"
    "def mExit():\n"
    "    win.destroy()\n"
    "\n"
    "#==About==\n"
    "def mAbout():\n"
    "    k=msgbox.askyesno(\"About\",\"This is a APP Class frame by Moltara !\")\n"
    "\n"
    "#==Main Window=====================\n"
    "win= tk.Tk()\n"
    "win.wm_title(\"APP Class 样例\")\n"
    "win.geometry(\"1111x777\")\n"
    "\n"
    "win.config(bg=\"#ddeeee\")\n"
    "#==MenuBar==\n"
    "menubar=tk.Menu(win)\n"
    "fmenu=tk.Menu(menubar,tearoff=False)\n"
    "menubar.add_cascade(label=\"About\",command=mAbout)\n"
    "menubar.add_cascade(label=\"Exit\",command=mExit)\n"
    "win.config(menu=menubar)\n"
    "myApp=myAPPClass(win);\n"
    "myApp.start();\n"
    "#==Main Loop===\n"
    "win.mainloop()\n"
    "#==End of Main Program============================\n";

py::object toPythonScriptClass(py::handle, py::handle type, py::handle flag, py::handle name, py::handle x0,
                               py::handle y0, py::handle w, py::handle h, py::handle bg, py::handle fg,
                               py::handle par) {
    // least can be 0 although slot 0 is read below: that happens only with two or more used slots,
    // so last is at least 1 and the checked lists hold two entries or more.
    vx::gen::checkDesign("toPythonScriptClass", 0, type, flag, name, x0, y0, w, h, bg, fg, par);
    py::tuple list = vx::gen::controlList(type, flag, name, x0, y0, w, h, bg, fg);
    long k = list[0].cast<long>();
    // The second element is then the control list text, not Python code.
    if (k < 2) return std::move(list);
    std::string head = vx::gen::logo() + vx::gen::importPrologue() + kClassHead;
    // The size placeholders are filled in the template only, width first.
    std::string wt = vx::gen::sizeText(vx::gen::item(w, 0), 140), ht = vx::gen::sizeText(vx::gen::item(h, 0), 40);
    std::string mainCode = vx::gen::fill(kMainCode, "\"1111x777\"", "\"" + wt + "x" + ht + "\"");
    Texts t;
    // Opens the method that start calls; the bind line gives it a body even if no slot adds to it.
    t.layout = "\n    def innerOpen(self,win):\n        self.tMain.bind(\"<Configure>\",self.winResize)\n";
    // Brings its own indent, since the placeholder it replaces includes the eight spaces.
    t.reg = "        #==Add sizeable widgets=======\n";
    Design d{type, flag, name, x0, y0, w, h, par};
    long count = k;
    for (long i = 0; i < vx::gen::kSlots; ++i) {
        if (!vx::gen::used(vx::gen::item(flag, i))) continue;
        ++count;
        vx::gen::formSlot(vx::gen::CLASS, d, i, t);
    }
    // The heading alone is a Python comment, not a statement, so pass supplies one.
    if (!t.anyReg) t.reg += "        pass\n";
    // The registration goes into the class head's placeholder, never into slot text.
    head = vx::gen::fill(head, "        aaa=111", t.reg);
    return py::make_tuple(count, py::str(head + t.layout + "#ZZZZZZ\n" + t.func + mainCode));
}

}  // namespace

VX_DEFINE(vexaCodeGenerator, toScript) {
    m.def("toScript", toScript,
          {"controlTypeGroup", "controlGroup", "controlNameGroup", "controlX0Group", "controlY0Group", "controlWGroup",
           "controlHGroup", "controlbgGroup", "controlfgGroup"});
}
VX_DEFINE(vexaCodeGenerator, toPythonScriptNew) {
    m.def("toPythonScriptNew", toPythonScriptNew,
          {"sWidth", "sHeight", "currentN", "controlTypeGroup", "controlGroup", "controlNameGroup", "controlX0Group",
           "controlY0Group", "controlWGroup", "controlHGroup", "controlParGroup"});
}
// Returns the template unfilled, with aaa=111 still in it.
VX_DEFINE(vexaCodeGenerator, getAppClassHead) {
    m.def("getAppClassHead", [] { return py::object(py::str(kClassHead)); }, {});
}
VX_DEFINE(vexaCodeGenerator, getMainCode) {
    m.def("getMainCode", [] { return py::object(py::str(kMainCode)); }, {});
}
// The names follow the C++ parameter order; currentN is accepted but not read.
VX_DEFINE(vexaCodeGenerator, toPythonScriptClass) {
    m.def("toPythonScriptClass", toPythonScriptClass,
          {"currentN", "controlTypeGroup", "controlGroup", "controlNameGroup", "controlX0Group", "controlY0Group",
           "controlWGroup", "controlHGroup", "controlbgGroup", "controlfgGroup", "controlParGroup"});
}
