// Scalars and error texts as Python and numpy give them: one scalar conversion
// for every module, and the texts of numpy's errors the modules rebuild.
#pragma once
#include "vexa.h"

namespace vx {

// x is a number a numeric argument takes: it has __float__ or __index__
// (ints, floats, bools, numpy scalars), and is no text.
bool isRealNumber(py::handle x);
// The same, and no array of one dimension or more (numpy gives those
// __float__ too).
bool isScalarNumber(py::handle x);
// x is numpy's bool scalar (numpy.bool_); nothing is one while numpy is not
// imported.
bool isNumpyBool(PyObject* x);

// float(x) as Python does it (an int too large for a double raises
// OverflowError, text that is no number ValueError, None TypeError).
// With Text::refuse, x is taken as a numeric argument (math.sqrt(x)): only
// numbers (__float__, __index__), text and everything else raising TypeError
// "must be real number, not str".
enum class Text { parse, refuse };
double toDouble(py::handle x, Text text = Text::parse);

// A number of any kind Python and numpy have (ints and floats of every
// width, bool, numpy scalars, 0-d arrays) as the plain Python number a
// toolkit takes: an int for an integer kind (bool kept), a float for every
// other kind.  Anything else raises the TypeError of float(x).
py::object plainNumber(py::handle x);
// round(plainNumber(x)): the nearest whole number, ties to even, as a
// Python int (NaN ValueError, infinity OverflowError, as round() raises).
py::object nearestWhole(py::handle x);

// operator.index(x) as a C long long: ints and anything with __index__ (a
// float raises TypeError), OverflowError beyond the C range.
long long toInt(py::handle x);

// A size, count or length an operation takes, converted as operator.index(x)
// does (ints, bools, numpy integers, anything with __index__) to a Python
// int of any size; anything else raises TypeError naming what ("QvList: N").
py::int_ toSize(py::handle x, const std::string& what);
// toSize(x, what) as a C long long, for a size already within its bound:
// OverflowError naming what beyond the C range.
long long sizeAsInt(py::handle x, const std::string& what);
// A converted size as a double for a bound (beyond a double's range: inf).
double sizeValue(py::handle size);
// A size for a message: "4096", "1e+100", "inf".
std::string sizeText(double size);

// A plain message for an argument of the wrong kind, raised with the type of
// the error the operation gave: "QvKnob.setValueSingle: v must be a number,
// not str ('440')".
[[noreturn]] void wrongArgument(PyObject* type, const std::string& where, const char* arg, const char* expected,
                                py::handle got);
// The declared kind of an argument checked (see Kind in vexa.h): raises the
// plain message above when x is not of the kind; returns the value the body
// gets in x's place (an array for Kind::array), or a null object to keep x.
// With plain, a number of a numeric kind reaches the body as the plain Python
// number it is (plainNumber; a numpy bool as a bool; float and int subclasses
// kept): the Tk controls, since Tcl reads any other object as its text
// ("True").
// dom: the domain of a count, a level or a mode (see Domain in vexa.h).
py::object checkKind(const std::string& where, const char* arg, Kind kind, bool none, py::handle x, bool plain = false,
                     const Domain* dom = nullptr);
// A declared parameter's kind and domain checked where a body reads the
// value itself (an argument passed on, a value read from a file):
// checkAs(where, P("N").count(1, 1 << 24), x).
py::object checkAs(const std::string& where, const P& p, py::handle x);
// A finite value beyond float64's range (an int above 1.8e308,
// Decimal('1e400'), Fraction(10**400), a long double) is one answer for
// every kind and every road of values: refused with ValueError naming where
// and arg, "... must be numbers within a float's range (about 1.8e308)".
// float() of such a value raises OverflowError for some kinds and gives inf
// for others: d is x's float (or an OverflowError pending, cleared here).
bool beyondFloat(py::handle x, double d);
[[noreturn]] void refuseBeyondFloat(const std::string& where, const char* arg, py::handle x);
// arr, numpy.asarray(x) of a real kind (bool, ints, floats of any width, or
// objects standing for numbers, None among them), checked as above; returned
// as float64 for an object array (None NaN), else as it is.  A non-number
// element of an object array raises float()'s TypeError or ValueError.
py::object withinFloat(const std::string& where, const char* arg, py::handle x, py::handle arr);
// A declared array that must hold data: x as the road of arrays gives it,
// with at least one dimension; a number, which the road lets through, is
// refused with the road's TypeError ("QvMonitor.setValue2D1: y must be an
// array of numbers ..., not int (5)").
py::object needArray(const std::string& where, const char* arg, py::handle x);
// ValueError when two arrays differ in length (their first dimension):
// "QvMonitor.setValue2D1: t and y must be of equal length, not 50 and 200".
void needSameLength(const std::string& where, const char* argA, py::handle a, const char* argB, py::handle b);
// A sample step (Kind::step) or a sampling rate (Kind::rate) checked where
// no declared argument carries it (a step given to a constructor, a rate read
// from a file): the declared kinds' refusals, named by where and arg.
void checkStep(const std::string& where, const char* arg, py::handle x);
void checkRate(const std::string& where, const char* arg, py::handle x);
// The name of a kind as __vexa_kinds__ lists it ("number", "text or None").
// x checked against a count's, an integer's, a level's or a mode's kind and
// domain (domains.cpp; checkKind runs it for these kinds); returns the int a
// count or integer given as another kind was checked as (empty: x itself).
py::object checkDomain(const std::string& where, const char* arg, Kind kind, bool none, py::handle x, const Domain& d);
// What a domain takes: "a whole number from 1 to 16777216", "a number above
// 0", "one of 0, 1, 2".
std::string domainText(Kind kind, const Domain& d);
// A count, a level or a mode with its domain: "count 1..16777216",
// "number above 0", "number from 1", "one of 0, 1, 2".
std::string kindName(Kind kind, bool none, const Domain* dom = nullptr);

// Runs f; a TypeError or ValueError it raises while got is no real number
// (no __float__ nor __index__: text, None, a list; an array) is raised again
// with the plain message above.
template <class F>
auto needNumber(const std::string& where, const char* arg, py::handle got, F f) -> decltype(f()) {
    try {
        return f();
    } catch (py::error_already_set& e) {
        bool kind = e.matches(PyExc_TypeError) || e.matches(PyExc_ValueError);
        if (!kind || isScalarNumber(got)) throw;
        wrongArgument(e.matches(PyExc_TypeError) ? PyExc_TypeError : PyExc_ValueError, where, arg, "a number", got);
    }
}

}  // namespace vx

// The texts of numpy's (and Python's own numeric) errors, word for word.
namespace vx::nptext {
// IndexError: "index 5 is out of bounds for axis 0 with size 5".
std::string outOfBounds(long long index, int axis, long long size);
std::string outOfBounds(const std::string& index, int axis, const std::string& size);
// ValueError of a reduction over nothing: "zero-size array to reduction
// operation maximum which has no identity".
std::string zeroSize(const char* operation);
// ValueError: "operands could not be broadcast together with shapes (3,) (4,) ".
std::string broadcast(const std::string& shapeA, const std::string& shapeB);
// ValueError of np.zeros(-1): "negative dimensions are not allowed".
std::string negativeDimensions();
// ValueError of storing a sequence in one element.
std::string sequenceElement();
// ValueError of bool(array) with more than one element.
std::string ambiguousTruth();
// TypeError of float(x) where a number is required: "must be real number, not str".
std::string notRealNumber(const std::string& typeName);
// TypeError of a binary operator: "unsupported operand type(s) for ** or pow(): 'list' and 'int'".
std::string unsupportedOperands(const char* op, const std::string& left, const std::string& right);
// ValueError / OverflowError of int(x) for a float NaN or infinity.
std::string nanToInteger();
std::string infinityToInteger();
// The RuntimeWarning numpy gives for a NaN made by an operation on scalars
// ("invalid value encountered in scalar divide"): warned here, raising when
// warnings are errors.
void warnInvalid(const char* operation);
}  // namespace vx::nptext
