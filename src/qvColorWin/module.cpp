// qvColorWin: colours Python keywords, strings and comments in a Tk Text.
#include "../core/vexa.h"

// This file's own names, apart from those of the files built with it.
namespace unit_module {

namespace {

void body(vx::Module& m) {
    m.importAs("keyword", "keyword");
    m.defineTable({"colorText", "recolor"});
}

PyModuleDef def = {PyModuleDef_HEAD_INIT, "qvColorWin", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

extern "C" PYBIND11_EXPORT PyObject* PyInit_qvColorWin() {
    return vx::initModule(&def, "Colours Python keywords, strings and comments in a Tk Text as it changes.", body);
}

}  // namespace unit_module
