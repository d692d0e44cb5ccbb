// QvStem, QvSemilogX, QvSemilogY and QvLoglog: QvPlot's host, buttons and
// pop-up with one curve drawn by stem or a log plotting call, shown at the
// stored limit pairs.
#include "chart2d.h"

// This file's own names, apart from those of the files built with it.
namespace unit_QvStem {

namespace {

using py::handle;

const vx::chart2d::Kind kStem{"stem", false, false};
const vx::chart2d::Kind kSemilogX{"semilogx", false, false};
const vx::chart2d::Kind kSemilogY{"semilogy", false, false};
const vx::chart2d::Kind kLoglog{"loglog", false, false};

template <const vx::chart2d::Kind& K>
void define(vx::Module& m, const char* name) {
    vx::ClassDef cls = vx::chart2d::classWith<K>(m, name);
    cls.def("setInner", vx::chart2d::setInnerAs<K>, {"self", "event"}, vx::GUARD)
        .def("setValue2D", vx::chart2d::setValue2DAs<K>, {"self", vx::P("t").any(), vx::P("x").any()}, vx::SHOW)
        .def("setValue2DX", vx::chart2d::setValue2DXAs<K>, {"self", vx::P("dx").step(), vx::P("x").any()}, vx::SHOW);
    vx::chart2d::finish<K>(cls, true, vx::body(vx::chart2d::setValue2DFastAs<K>),
                           vx::body(vx::chart2d::setValue2DXFastAs<K>));
}

}  // namespace

VX_DEFINE(vexaQTControlls, QvStem) { define<kStem>(m, "QvStem"); }
VX_DEFINE(vexaQTControlls, QvSemilogX) { define<kSemilogX>(m, "QvSemilogX"); }
VX_DEFINE(vexaQTControlls, QvSemilogY) { define<kSemilogY>(m, "QvSemilogY"); }
VX_DEFINE(vexaQTControlls, QvLoglog) { define<kLoglog>(m, "QvLoglog"); }

}  // namespace unit_QvStem
