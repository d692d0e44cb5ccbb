// Argument checks of the charts' data setters (the matplotlib charts and
// QvPlotFast, each rule shared by both toolkits), made before anything is
// stored, cleared or drawn.  A mistake gets the exception type the setter
// would raise anyway, with a message naming the argument, what it must be
// and what came.
#pragma once
#include "../core/vexa.h"

namespace vx::plotargs {

// QvPlotFast (Tk and Qt), one rule for both toolkits:
// True for the integer 0 in place of the samples x, which stands for no
// data; any other int (a bool too) is a count or a flag passed by mistake:
// TypeError naming where and arg, as for any single number.
bool noData(const std::string& where, const char* arg, py::handle x);
// The samples x and, where t is given (not null), their abscissas t, as both
// charts draw them.  x: an array of numbers (TypeError otherwise, a single
// value too: one sample is [v]; a masked value is a gap, NaN) of one or two
// dimensions (ValueError); a two-dimensional x stands for its first column,
// a (1, N) row of several samples is refused (notARow)
// (IndexError where it has none).  t: an array of numbers (a masked value a
// gap, NaN) of one dimension or one column (ValueError:
// in other shapes plot(t, x) finds no one curve) holding at least as many
// values as x has rows (IndexError; values beyond are left out).  Empty data
// is taken: the curve is emptied and an automatic axis keeps its range.
// Returned: x's samples and t, each one-dimensional (t None where not given).
struct Samples {
    py::object t, x;
};
// ValueError naming where and arg when a (v as numpy.shape reads it) is a
// (1, N) row of N > 1 samples where a vector goes (plot(t, row) finds no
// curve in it): "pass x[0] or x.ravel()".  given is what the caller passed.
void notARow(const std::string& where, const char* arg, py::handle given, py::handle a);
Samples fast(const std::string& where, py::handle t, py::handle x, const char* tArg = "t", const char* xArg = "x");

// How a chart draws (t, x), each as numpy.shape gives it (a single value is
// one point, as matplotlib reads it):
// lines: as plot(t, x): at most two dimensions each, equal first dimensions
//   (the road's lengths) and, where both have several columns, as many;
// stems: as stem(t, x): besides, one column each and at least one value (a
//   masked column returned as its 1-D twin, which stem takes);
// bars: as bar(t, x): shapes that broadcast to one dimension, or no bars of
//   at most one column each.
enum class Draw { lines, stems, bars };

// One argument of chart data as matplotlib draws it: numbers of any kind
// (a single value, a sequence, an array of one or more dimensions) as the
// road of arrays gives them; objects standing for numbers (Decimal,
// Fraction) as float64; a masked array kept with its mask; None in a
// sequence masked (a gap), except for bars, which matplotlib refuses it for;
// finite values beyond float64's range refused as fits() refuses them.
// Refused with TypeError saying what to pass: text, None, complex numbers
// (their magnitude abs(v) or real part v.real), text categories (positions
// and tick labels), datetime64 times (seconds from the first).
py::object values(const std::string& where, const char* arg, py::handle v, Draw d);
// The array a (v's values, as values() gives them) when its finite values
// and their span stay within 1.6e308, so that an axis over them, with its
// margins, is finite; else ValueError naming where and arg.
py::object fits(const std::string& where, const char* arg, py::handle v, py::handle a);
// v is a numpy masked array.
bool masked(py::handle v);
// The finite values of v a chart scales to (masked ones left out), flat.
py::object shown(py::handle v);

struct Data {
    py::object t, x;
};
// The (t, x) of a 2-D chart's data setter, Tk and Qt: each through values(),
// then ValueError naming where and the argument where the chart's drawing
// call would refuse their shapes, before anything is stored or drawn.  An
// int x (the form that draws nothing, where the chart has it) passes, both
// kept as given, with a t of a kind values() takes; on a chart without that
// form an int is one value.
enum class IntX { noData, value };
Data curve(const std::string& where, py::handle t, py::handle x, Draw d, IntX ix = IntX::noData);
// Plain 1-d arrays (not masked) of one length >= 1, every value finite: the
// data an update in place of a curve takes (anything else is drawn the
// plain way).
bool plainFinite(py::handle t, py::handle x);
// The stand-ins the Tk log charts' setXlim stores for a first and a second
// limit at or below 0; a log axis ignores them as it ignores such a limit.
constexpr double kLogMarkLo = 1e-11, kLogMarkHi = 2e-11;
// The check of a limit pair (n1 = v1, n2 = v2) of any chart, before it is
// stored: a whole number numpy holds in no integer (beyond 64 bits, as
// 2**70), which matplotlib's limit setters refuse, is refused with
// ValueError naming where and the argument.
void limits(const std::string& where, const char* n1, py::handle v1, const char* n2, py::handle v2);
// A limit v a log axis ignores, as matplotlib does: at or below 0, or equal
// to mark (its stand-in; 0: none).
bool ignoredOnLog(py::handle v, double mark = 0);
// Whether a log axis over (lo, hi), both above 0, can label its ticks (all
// of matplotlib's default log ticks within the floats).
bool logLabelled(double lo, double hi);
// The values of t (ofT) or x at the points plot(t, x) draws (both
// coordinates finite, none masked), flat; of the one alone where t and x do
// not pair up.
py::object drawn(py::handle t, py::handle x, bool ofT);
// Refused (ValueError) before anything is stored, for each log axis of a
// chart (t on log x with its pair t1, t2; x on log y with x1, x2), counting
// the points plot() draws (both coordinates finite, none masked): an axis
// whose pair is set with a limit at or below 0 (or its stand-in) and no drawn
// value above 0 (it would have nothing to show); an axis that scales an end
// to the data (an equal pair, or such a limit, which matplotlib ignores)
// where the range it scales to (5 % of the decades beyond each end) leaves
// the floats or its ticks cannot be labelled (1e307 beside 1: matplotlib
// draws a false range or fails with OverflowError).
void logAxes(const std::string& where, py::handle self, py::handle t, py::handle x, bool logT, bool logX);
// The limit pairs a check made now judges data against: self's t1, t2, x1,
// x2, each overlaid by the pair of a limit call of self checked before and
// still to run (pairChecked), so that a worker's call is judged against the
// pairs its own earlier calls set.  An object with those four attributes.
py::object pairsFound(py::handle self);
// The check of a limit call (a REDEFINES setter): axis X (t1, t2) or not
// (x1, x2) will hold (lo, hi) once the call ran.
void pairChecked(py::handle self, bool X, py::handle lo, py::handle hi);
// The body of that limit call stored (lo, hi): the pair is no more pending
// (unless a later call checked another one).
void pairStored(py::handle self, bool X, py::handle lo, py::handle hi);
// The same for panel i of a grid (its pairs t1[i], t2[i], x1[i], x2[i]).
py::object panelPairsFound(py::handle self, py::handle i);
void panelPairChecked(py::handle self, py::handle i, bool X, py::handle lo, py::handle hi);
void panelPairStored(py::handle self, py::handle i, bool X, py::handle lo, py::handle hi);
// logAxes() of a curve (t, x) added to those self shows (its t, x unless x
// is an int, and each of tt, xx): the range the axes scale to holds them
// all.  A refusal names the added curve's argument.
// pairs: where the pairs are read (self when null).
void addedLogAxes(const std::string& where, py::handle self, py::handle t, py::handle x, bool logT, bool logX,
                  py::handle pairs = py::handle());
// The no-data form (an int x) stores its arguments and draws nothing: on the
// GUI thread it runs so; a worker's is a no-op (False) that neither queues
// nor takes the place of a pending call, so the picture stays the one the
// same calls give one by one.
py::object noData();
// The check of a replacing data setter (t, x), run on the calling thread:
// noData() for an int x, else curve() and logAxes() as the body runs them.
py::object pair(const std::string& where, py::handle self, py::handle t, py::handle x, Draw d, bool logT = false,
                bool logX = false);
// The check of a replacing setter (dx, x) drawn at 0, dx, 2 dx ... : pair()
// of that abscissa and x (an x without a length: TypeError, as the body).
py::object steps(const std::string& where, py::handle self, py::handle dx, py::handle x, Draw d, bool logT = false,
                 bool logX = false);
// The check of an adding setter (dx, x) drawn at 0, dx, 2 dx ... : x through
// values(), its abscissa (an int x: TypeError) and curve() of both, an int
// x one value; refusals name where.
void addedSteps(const std::string& where, py::handle dx, py::handle x, Draw d);
// The abscissa 0, dx, 2 dx ... : np.arange(len(x)) * dx; one value (a float, a numpy
// number, a 0-d array) is one sample.  TypeError naming where and the argument
// for an int x (no samples) and for a dx that is text or None.
py::object abscissa(const std::string& where, py::handle dx, py::handle x);
// The (labels, sizes) of a pie (an int x is none), as matplotlib's pie reads
// sizes (float32): x a one-dimensional array of numbers, none below 0 nor
// NaN, each and their sum finite, the sum above 0 (TypeError for no numbers,
// else ValueError); t None or as many labels as x has values (a t without a
// length: TypeError).
void pie(const std::string& where, py::handle t, py::handle x);
// Of one axis's values (t: ofT, else x) at the points plot(t, x) draws (both
// coordinates finite): whether one is above 0, and the least and greatest
// such, in one pass read in place.  False, nothing read, for other than plain
// float64 vectors of one length.
bool plainPositive(py::handle np, py::handle t, py::handle x, bool ofT, bool& any, double& lo, double& hi);
// The least and greatest value of a, read in place: 1 when every value is
// finite (lo and hi set), 0 when one is not, -1 (nothing read) for other than a
// plain float64 vector of at least one value.
int plainExtent(py::handle np, py::handle a, double& lo, double& hi);

}  // namespace vx::plotargs
