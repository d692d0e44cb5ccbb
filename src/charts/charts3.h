// Chart operations the Tk and the Qt control modules share word for word:
// the pop-up windows and data setters of the bar, pie, polar, 3-D, surface
// and contour charts.  Each takes the control and touches only the attributes
// named at it; a drawing ends with self.chart.draw(), so any canvas of
// self.fig that offers draw() serves.  Module globals (plt, cm) are read at
// call time.  A pop-up returns 0 for a press that is not a double click.
#pragma once
#include "../core/vexa.h"

#include <optional>
#include <string>

namespace vx::charts {

// QvPlotBar.setInner(event): plt.bar(t, x), plt.grid(), plt.show() into
// pyplot's current figure.
py::object barSetInner(Call& call, py::handle self, py::handle event);

// QvPlotPie's process-wide settings, made at every construction:
// mpl.rcParams["font.sans-serif"] = ["FangSong"] (where installed, else the
// default family: fontfamily.h), ["axes.unicode_minus"] = False.
void pieFonts(const Call& call);
// QvPlotPie.setInner(event): plt.pie(x, labels=t), plt.show().
py::object pieSetInner(Call& call, py::handle self, py::handle event);
// QvPlotPie.setValue2DStringSingle(t, x): stores t, x; an int x draws nothing;
// else ax cleared, titled with title, pie of x labelled t, grid, chart drawn.
void pieSetValue2DStringSingle(py::handle self, py::handle t, py::handle x);

// QvPlotPolar.setInner(event): plt.polar of (t, x), then of each added curve
// (tt[i], xx[i]) in order, plt.show().
py::object polarSetInner(Call& call, py::handle self, py::handle event);
// QvPlotPolar.setValue2D(t, x): stores t, x; an int x draws nothing; else ax
// cleared, title in cf1, curve in cf3, dash-dot grid in cf2, tt and xx
// emptied (where the axes hold only the chart's curve as it left them, the
// curve takes the new data instead), the view marked and the chart shown once
// its calls ran, the automatic radius made then from every curve shown.
void polarSetValue2D(const Call& call, py::handle self, py::handle t, py::handle x);
// QvPlotPolar.addValue2D(t, x): curve in cf3 over the chart, t and x
// appended to tt and xx, the view marked and the chart shown as setValue2D's.
void polarAddValue2D(const Call& call, py::handle self, py::handle t, py::handle x);

// QvPlot3D's colours and limit pairs, stored as given.
void plot3DState(py::handle self, py::handle cb1, py::handle cb2, py::handle cf1, py::handle cf2, py::handle xlow,
                 py::handle xhigh, py::handle ylow, py::handle yhigh, py::handle zlow, py::handle zhigh);
// One data set of the 3-D chart, checked by check3D (x, y, z as
// panels::args::gapsAsNaN gives them: a masked value or None NaN, a gap the
// 3-D axes draw; complex, text and datetime64 refused with what to pass;
// stems' columns flattened); style is 0, 1, 2 or -1 (any other s: nothing
// drawn).
struct Set3D {
    py::object x, y, z, c;
    int style;
};
// The data set (x, y, z) drawn in style s with colour c, refused before
// anything is stored or drawn unless it is one matplotlib draws: style 0 (a
// line) x and y of equal length (a number counting as one value), z a number
// or of x's shape, c a colour or None; style 1 (stems) as a line, with x, y
// and z arrays of at least one value in one column (flattened) and c a line
// format; style 2
// (markers) x, y and z flattened to one size (a single value going with any).
// Another s takes anything.  where names the call in the message.
Set3D check3D(const std::string& where, py::handle x, py::handle y, py::handle z, py::handle c, py::handle s);
// The checks of setValue3D (data: x no int) and of addValue3D, run on the
// calling thread before the hand-over (ClassDef::check).
void plot3DCheck(Call& call, py::handle self, py::handle x, py::handle y, py::handle z, py::handle c, py::handle s);
void addValue3DCheck(Call& call, py::handle self, py::handle x, py::handle y, py::handle z, py::handle c, py::handle s);
// The data set drawn on the 3-D axes ax: 0 a line (plot3D, colour c), 1 stems
// (linefmt c, no marker), 2 markers (scatter, default colour), -1 nothing.
void draw3D(py::handle ax, const Set3D& d);
// QvPlot3D.setValue3D(x, y, z, c, s) up to its drawing: for data (x no int)
// the set checked first (check3D); then x, y, z stored and xx, yy, zz
// emptied; nothing more for an int x (no set returned).  Else ax cleared,
// each differing limit pair (xlow, xhigh ...) applied, face cb1, ticks cf1,
// grid lines 0.25 wide, coloured cf2 on the axes whose letters gridColour
// names ("xyz"), and, when rate != 0, the enlarged box of proportions
// (w / h, 1, 0.7).  The caller then draws the set with draw3D and redraws.
std::optional<Set3D> plot3DPrepare(const Call& call, py::handle self, py::handle x, py::handle y, py::handle z,
                                   py::handle c, py::handle s, const char* gridColour);
// QvPlot3D.setInner(event): a new pyplot figure with 3-D axes, every data set
// (x, y, z and the added xx, yy, zz) drawn as a line, plt.show().  Each set
// is drawn from the arrays the chart drew (a masked value or None a gap,
// one-column arrays as rows).
py::object plot3DSetInner(Call& call, py::handle self, py::handle event);
// QvPlot3D.addValue3D(x, y, z, c, s): the set checked (check3D), drawn on ax
// in style s, appended to xx, yy, zz, chart drawn.
void plot3DAddValue3D(Call& call, py::handle self, py::handle x, py::handle y, py::handle z, py::handle c,
                      py::handle s);

// The checks of QvPlotSurface.setValue3D and QvPlotContour.setValue3D.
void surfaceCheck(Call& call, py::handle self, py::handle x, py::handle y, py::handle z);
void contourCheck(Call& call, py::handle self, py::handle x, py::handle y, py::handle z);
// QvPlotSurface.setValue3D(x, y, z): for data (x no int) a 2-D z of at least
// one value, and x and y that broadcast with it, else refused before anything
// changes; stores x, y, z; an int x draws nothing; else fig cleared, a new 3-D axes of fig stored as ax, the enlarged
// box of proportions (w / h, 1, 0.7), the coolwarm surface with a colour bar (shrink 0.7), the title, chart drawn.
void surfaceSetValue3D(Call& call, py::handle self, py::handle x, py::handle y, py::handle z);
// QvPlotSurface.setInner(event): the surface with its colour bar in a new
// pyplot figure, plt.show(); drawn from the arrays the chart drew.
py::object surfaceSetInner(Call& call, py::handle self, py::handle event);

// QvPlotContour.setValue3D(x, y, z): for data (x no int) a 2-D z of at least
// 2 x 2 values, x and y either of its shape or 1-D of its columns and rows,
// else refused before anything changes; stores x, y, z; an int x draws
// nothing; else fig cleared, filled contours of z in scale levels and colour
// map color on a new axes of fig, the title, a colour bar, chart drawn.
void contourSetValue3D(Call& call, py::handle self, py::handle x, py::handle y, py::handle z);
// QvPlotContour.setInner(event): the contours with a colour bar in a new
// pyplot figure, plt.show(); drawn from the arrays the chart drew.
py::object contourSetInner(Call& call, py::handle self, py::handle event);

}  // namespace vx::charts
