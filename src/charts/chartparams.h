// The constructor parameters of the matplotlib 2-D charts (QvPlot, QvPlotBar,
// QvStem, QvSemilogX, QvSemilogY, QvLoglog) of both toolkits, declared once.
#pragma once
#include "../core/vexa.h"

namespace vx::chartparams {

// Defines __init__ with the body init: self, win, the geometry, title, the
// five colours, the limit pairs and the data, then the class's own
// parameters `own` (Tk QvPlot: xtype, ytype; Tk QvStem: xscale, yscale), then rx, ry.
template <class Init, class... Own>
vx::ClassDef& defInit(vx::ClassDef& cls, Init init, const Own&... own) {
    return cls.def("__init__", init,
                   {"self",
                    "win",
                    "x0",
                    "y0",
                    "w",
                    "h",
                    {"title", ""},
                    {"cb1", "#003355"},
                    {"cb2", "#000000"},
                    {"cf1", "#ffffff"},
                    {"cf2", "#00eeff"},
                    {"cf3", "#ffff00"},
                    {"xlow", 0},
                    {"xhigh", 0},
                    {"ylow", 0},
                    {"yhigh", 0},
                    {"xarray", 0},
                    {"yarray", 0},
                    vx::P(own)...,
                    {"rx", 1},
                    {"ry", 1}});
}

}  // namespace vx::chartparams
