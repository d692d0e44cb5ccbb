// The Qt form of the application script and its fixed pieces.
#include "script.h"

// This file's own names, apart from those of the files built with it.
namespace unit_qtScript {

namespace {

// Head of the generated script. appendPythonPath runs before the PyQt5, numpy and other vexa
// imports so that they see the extended path. Later pieces rely on names bound here: sys and
// QApplication in kQtEnd, qv in kSizer.
const char* const kImportQt =
    "#Add current Python working path, remove it, if you original python is ok.\n"
    "import vexa.vexaAppendPath as mPath\n"
    "mPath.appendPythonPath()\n"
    "#====================================================================\n"
    "\n"
    "from PyQt5.QtWidgets import *\n"
    "from PyQt5.QtGui import *\n"
    "from PyQt5.QtCore import *\n"
    "import sys\n"
    "import numpy as np\n"
    "import vexa.vexaDSP as dsp\n"
    "import vexa.vexaQTControlls as qv\n"
    "\n";

// Ends inside initGUI, so the layout text appended after it continues that method. The text
// "self.resize(1111,777)" is a placeholder that toPyqt looks up literally; change it in both
// places or not at all.
const char* const kQtMain =
    "#===Start of MainClass======================\n"
    "class vexaMain(QMainWindow):\n"
    "    def __init__(self):\n"
    "        super(vexaMain,self).__init__()\n"
    "        self.initGUI()\n"
    "\n"
    "    #===Callback of menu================================\n"
    "    def myFile(self, q):\n"
    "        if q.text() == \"Close\":\n"
    "            self.close()\n"
    "        if q.text() == \"About\":\n"
    "            QMessageBox.information(QWidget(),\"About\", \"This is a APP frame by Moltara\", QMessageBox.Yes)\n"
    "\n"
    "    #===Init GUI==================================\n"
    "    def initGUI(self):\n"
    "        self.setWindowTitle(\"APP Frame by Moltara\")\n"
    "        self.resize(1111,777)\n"
    "        self.win=QWidget()\n"
    "        self.win.setStyleSheet(\"background-color : #ddeeee; \")\n"
    "        self.setCentralWidget(self.win)\n"
    "\n"
    "        #=Add a statusbar&Menu================================\n"
    "        self.statusBar=QStatusBar()\n"
    "        self.setStatusBar(self.statusBar)\n"
    "        self.statusBar.setStyleSheet(\"background-color : #eeeeee; \")\n"
    "        self.statusBar.showMessage(\"Ready\",0)\n"
    "        self.menuBar=self.menuBar()\n"
    "        self.menuBar.setStyleSheet(\"background-color : #eeeeee; \")\n"
    "        self.fileItem=self.menuBar.addMenu(\"File\")\n"
    "        self.fileItem.addAction(\"About\")\n"
    "        self.fileItem.addAction(\"Close\")\n"
    "        self.fileItem.triggered.connect(self.myFile)\n"
    "\n"
    "        #=Add controls\n";

// Ends with the header of addSizeWidget, whose body replaces the "aaa=111" mark. The mark has no
// indentation because the registration lines bring their own.
const char* const kSizer =
    "    #==Sizer ====================================\n"
    "    def resizeEvent(self, event):\n"
    "        w=event.size().width()\n"
    "        h=event.size().height()\n" GEN_LAZY_RESIZE
    "aaa=111\n"
    "\n";

// Module-level code that creates vexaMain, so it has to come after the complete class.
const char* const kQtEnd =
    "#==Main Loop=====================\n"
    "app=QApplication(sys.argv)\n"
    "app.setStyle(\"Fusion\")\n"
    "win=vexaMain()\n"
    "win.show()\n"
    "sys.exit(app.exec())\n"
    "#==End of APP=====================\n"
    "\n";

// Builds the PyQt5 script from the design lists and returns (number, text). The first argument,
// currentN, is not used. Colours go to the check and the control list but not into Design, so
// formSlot does not receive them.
py::object toPyqt(py::handle, py::handle type, py::handle flag, py::handle name, py::handle x0, py::handle y0,
                  py::handle w, py::handle h, py::handle bg, py::handle fg, py::handle par) {
    // Comes first so that a list too short for the used slots is refused before other code indexes
    // it.
    vx::gen::checkDesign("toPyqt", 0, type, flag, name, x0, y0, w, h, bg, fg, par);
    py::tuple list = vx::gen::controlList(type, flag, name, x0, y0, w, h, bg, fg);
    long k = list[0].cast<long>();
    // Below 2 the control list's own tuple is returned in place of a script.
    if (k < 2) return std::move(list);
    vx::gen::Texts t;
    vx::gen::Design d{type, flag, name, x0, y0, w, h, par};
    long count = k;
    for (long i = 0; i < 500; ++i) {
        if (!vx::gen::used(vx::gen::item(flag, i))) continue;
        // The number starts at k and grows by one per used slot: k = 4 with three used slots
        // returns 7.
        ++count;
        vx::gen::formSlot(vx::gen::QT, d, i, t);
    }
    // Window size from slot 0, less 140 and 40: 940 by 640 becomes 800 by 600. sizeText keeps each
    // result at 1 or more.
    std::string wt = vx::gen::sizeText(vx::gen::item(w, 0), 140), ht = vx::gen::sizeText(vx::gen::item(h, 0), 40);
    std::string qtMain = vx::gen::fill(kQtMain, "self.resize(1111,777)", "self.resize(" + wt + "," + ht + ")");
    // Python refuses a method without a body, so addSizeWidget gets "pass" when no slot registered
    // anything.
    if (!t.anyReg) t.reg = "        pass\n";
    // The registration goes into the sizer's placeholder, never into slot text.
    std::string sizer = vx::gen::fill(kSizer, "aaa=111", t.reg);
    // The order matters: layout completes initGUI, then come the slot functions, the resize
    // methods and the main loop. The "#ZZZZZZ" line is a Python comment, so its lack of
    // indentation does not end the class.
    std::string script = std::string(kImportQt) + qtMain + t.layout + "#ZZZZZZ\n\n" + t.func + "\n" + sizer + kQtEnd;
    return py::make_tuple(count, py::str(script));
}

py::object str(const char* s) { return py::str(s); }

}  // namespace

VX_DEFINE(vexaCodeGenerator, getimportqt) {
    m.def("getimportqt", [] { return str(kImportQt); }, {});
}
VX_DEFINE(vexaCodeGenerator, getQTMain) {
    // Returns the piece as stored, with the 1111 by 777 size still in it; toPyqt fills in its own
    // copy.
    m.def("getQTMain", [] { return str(kQtMain); }, {});
}
VX_DEFINE(vexaCodeGenerator, getQTEnd) {
    m.def("getQTEnd", [] { return str(kQtEnd); }, {});
}
VX_DEFINE(vexaCodeGenerator, getSizer) {
    // The "aaa=111" mark is still present in this text.
    m.def("getSizer", [] { return str(kSizer); }, {});
}
VX_DEFINE(vexaCodeGenerator, toPyqt) {
    m.def("toPyqt", toPyqt,
          {"currentN", "controlTypeGroup", "controlGroup", "controlNameGroup", "controlX0Group", "controlY0Group",
           "controlWGroup", "controlHGroup", "controlbgGroup", "controlfgGroup", "controlParGroup"});
}

}  // namespace unit_qtScript
