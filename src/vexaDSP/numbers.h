// Numbers and sample arrays as the module's arithmetic takes them: what the
// element-wise Python form would refuse is refused with its exception types.
#pragma once
#include "../core/ndbuf.h"

namespace vx::dsp {

// An array length (np.zeros(n)): an int or anything with __index__; a float
// raises TypeError, a negative value ValueError, one beyond the machine's
// sizes OverflowError.
size_t length(py::handle n);

// The number of samples, points or bins a count asks numpy for (np.arange(n),
// rfft(x, n)): ints, bools and numpy integers exactly, a finite float by its
// value; anything else counts nothing and is left to numpy's own error.
double countOf(py::handle n);
// The one bound of a count of samples an operation makes (a spectrum, a
// window, a generated signal): at most kMostSamples, and bytesPer bytes per
// sample within the memory budget; checked before anything is made.
constexpr double kMostSamples = 16777216;  // 2**24: about six minutes at 44.1 kHz
void boundSamples(py::handle n, const std::string& what, double bytesPer, double most = kMostSamples);
// The direct sums: bins x samples products of DFT, frequencies x samples of
// CFT (which computes each angle afresh), each about a second.
// The taps of a designed FIR filter (the design grows with them).
constexpr double kMostTaps = 1048576;
// The order of a designed IIR filter (poles and zeros).
constexpr double kMostOrder = 8192;
constexpr double kMostDftProducts = 2e9, kMostCftProducts = 4e8;

// x as an array of numbers: x itself when it exports numbers (ndarray,
// buffer), else np.asarray(x).  Elements that are no number the arithmetic
// stores as a float (None, text, objects such as a Python complex) raise
// TypeError, ragged nesting ValueError.
struct RealArray {
    py::object arr;
    int ndim = 0;
    Py_ssize_t len = 1;   // shape[0]
    Py_ssize_t last = 1;  // shape[-1]
    Py_ssize_t size = 1;  // number of elements
};
RealArray realArray(const Call& c, py::handle x);

// The samples of x as float64 (all elements, in C order).  A float64 buffer
// is read in place; anything else is converted once, after realArray's
// element check.
// Every x[i] is one number (1-D, or a column such as (n, 1)) when the count
// of samples equals len(x).
F64In samples(const Call& c, py::handle x);

// How frames x channels (N, C) are read: their first column, or each
// channel (the array kept 2-D, for what works per channel).
enum class Channels { first, each };

// The one reading of a sample argument of every function and block of the
// module: x as numpy.asarray takes it (lists, tuples, buffers), read along
// time.  A 1-D array comes back as it is; any other shape with at most one
// axis longer than 1 (a column (N, 1), (N, 1, 1), (1, 1, N)) as its samples,
// 1-D; frames x channels (N, C), as readWavFile gives them, a single frame
// (1, C) of a multi-channel file too, as their first column (or kept, with
// Channels::each); two axes longer than 1 with fewer
// rows than columns (channels x frames) and any other shape are refused with
// ValueError naming the call and arg, never read across channels.  Integer
// and bool samples become float64, so products and sums never wrap around in
// the input's type and give what the same float64 samples give.  Float and complex arrays (masked
// ones too) keep their type; a number, text or elements that are no numbers
// come back as given, for the operation's own error.
py::object sampleArray(const Call& c, py::handle x, const char* arg, Channels how = Channels::first);
// A block's sample input: a declared array that holds data (needArray's
// refusal naming the call and arg), read by sampleArray.
py::object sampleColumn(const Call& c, const char* arg, py::handle x);

// np.correlate(x, y, "full") computed by the module's signal.correlate
// (direct for short signals, by FFT for long ones).
py::object fullCorrelation(const Call& c, py::handle x, py::handle y);

// builtin max over a 1-D array, at array speed for real numbers: NaNs after
// the first element never win, a NaN first element does.
py::object largest(const Call& c, py::handle a);

// The declared kind of samples an operation takes complex too (a correlation,
// a filter, a running sum): an array whose domain's lo is 1 takes complex
// numbers besides real ones (__vexa_kinds__ "complex array").
inline P complexSamples(const char* name) { return P(name).within(Kind::array, 1, 0); }

// The sizes a kernel works on go to Call::kernel; every definition that runs
// one declares nogil(kNoGilSize).  One rule for the whole module.

}  // namespace vx::dsp
