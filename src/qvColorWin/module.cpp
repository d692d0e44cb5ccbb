// qvColorWin: colours Python keywords, strings and comments in a Tk Text.
#include "../core/vexa.h"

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
