// Operations of the stem and log charts that the Tk and the Qt control
// modules share.  Each chart class registers them as its own methods.
#pragma once
#include "../core/vexa.h"

#include <string>

namespace vx::charts {

// np.arange(len(x)) * dx: the abscissa of the X forms (plotargs::abscissa;
// a single value is one point).
py::object abscissa(const Call& c, py::handle dx, py::handle x);

// setValue2DX(self, dx, x): self.setValue2D(abscissa, x).
void setValue2DX(Call& c, py::handle self, py::handle dx, py::handle x);

// setValue2DFast(self, t, x) of the Tk stem chart and QvPlot: t and x checked
// as plot() takes them, then self.setValue2D(t, x).
void setValue2DFast(Call& c, py::handle self, py::handle t, py::handle x);

// The one log-axis rule of every chart.  Applies a limit pair (lo, hi) with
// ax's setter ("set_xlim" or "set_ylim").  On a log axis a limit at or below
// 0, or equal to its mark (a stand-in the Tk x setter stores for one; 0:
// none), is ignored, as matplotlib ignores it: that end follows the data
// (the axis scaled to what it holds, with matplotlib's margins).  On a
// linear axis the pair as given.  A chart makes its axis log and draws its
// data before it applies its pairs.
void applyPair(py::handle ax, const char* setter, py::handle lo, py::handle hi, double markLo = 0, double markHi = 0);
// After a curve was added: a set pair (lo != hi) with an end the log axis
// ignores is applied again, so that end follows every curve the axes hold;
// nothing else (a zoom of the strip stays).
void followData(py::handle ax, const char* setter, py::handle lo, py::handle hi, double markLo = 0, double markHi = 0);
// The check of a limit pair (n1 = v1, n2 = v2) for a log axis (log true; the
// x axis of ax when x), before the pair is stored: ValueError naming where
// when the axis cannot label it (ticks beyond the largest float, as for 1
// and 1e308).  An end the axis ignores stands for the end ax shows, or the
// other end where ax shows none above 0 (or ax is None: before it is made).
// Nothing more for a linear axis (plotargs::limits: whole numbers beyond 64
// bits refused on every axis).
void checkLogPair(const std::string& where, py::handle ax, bool x, bool log, const char* n1, py::handle v1,
                  const char* n2, py::handle v2, double markLo = 0, double markHi = 0);

// A constructor's pairs (xlow, xhigh) and (ylow, yhigh) checked so for its
// log axes before anything is made (every pair by plotargs::limits); an
// equal pair is automatic.
void checkLogPairs(const std::string& where, bool logX, bool logY, py::handle xlow, py::handle xhigh, py::handle ylow,
                   py::handle yhigh);

// matplotlib builds its math text parser and loads the math fonts the first
// time it measures a text such as a log axis's labels ("$\\mathdefault{10^{3}}$"):
// a log chart has that done as it is made (once a process, on no figure), so
// that its first data pays only its own drawing.
void warmLogLabels(py::handle fig);

}  // namespace vx::charts
