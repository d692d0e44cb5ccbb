// The test bench's system text parsed as an expression in s (tfexpr.h).
#include "tfexpr.h"

#include <algorithm>
#include <cmath>

namespace vx::dsp {

namespace {

bool digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// A value and bounds on the degrees of its numerator and denominator (exact
// for polynomials, sums of fractions and products).
struct Val {
    py::object v;
    // Upper bounds only: nothing is cancelled, so s - s still counts as degree 1 in the numerator.
    long num, den;
};

// Recursive descent with one method per grammar rule, computing values while it reads. The methods
// share the cursor i_ and the nesting count depth_; neither is reset, so a parser serves for one
// run.
class Parser {
  public:
    // U+2212, the minus sign of typeset text, reads as "-".
    Parser(std::u32string text, py::handle s) : t_(std::move(text)), s_(s) {
        // One character replaces one character, so the positions in error messages still fit the
        // caller's text.
        std::replace(t_.begin(), t_.end(), U'\u2212', U'-');
    }

    py::object run() {
        Val r = expr();
        blanks();
        // Whatever no rule took ends here, for example the second power in 2**3**2: factor takes a
        // single "**", and term does not read the next one as a product.
        if (i_ < t_.size()) fail("unexpected");
        return r.v;
    }

  private:
    std::u32string t_;  // code points: positions count characters
    // Borrowed: the caller's s must outlive the parse.
    py::handle s_;
    size_t i_ = 0;
    int depth_ = 0;

    // "system text: <what> '<c>' at position <i>": c as Python's repr shows it
    // ('\x00', '\xa0'), a character outside ASCII with its code (U+00B2).
    [[noreturn]] void fail(const char* what) {
        // The character named is the one at i_, so a caller that wants to blame an earlier one
        // sets i_ back first.
        std::string msg = std::string("system text: ") + what;
        if (i_ < t_.size()) {
            char32_t ch = t_[i_];
            py::str one(check(PyUnicode_FromKindAndData(PyUnicode_4BYTE_KIND, &ch, 1)));
            msg += " " + std::string(py::repr(one));
            if (ch > 0x7e || ch < 0x20) {
                char code[16];
                std::snprintf(code, sizeof code, " (U+%04X)", unsigned(ch));
                msg += code;
            }
            msg += " at position " + std::to_string(i_);
        } else {
            msg += " end of text";
        }
        raise(PyExc_ValueError, msg);
    }

    // The result of the operator at position at, refused as a bad text where
    // it divides (divides: / and **) by zero (1/0, 0**-1, s/0: a number's ZeroDivisionError, a
    // transfer function's ValueError) or gives a value beyond a float
    // (1e300**2, (10**100)**4: OverflowError, an infinite float or an int
    // beyond a float's range).
    py::object op(PyObject* r, size_t at, bool divides = false) {
        // Takes over the reference r, or the pending Python error when r is null. For 1/0 the
        // cursor returns to the operator and the message reads: division by zero in '/' at
        // position 1.
        if (!r && divides &&
            (PyErr_ExceptionMatches(PyExc_ZeroDivisionError) || PyErr_ExceptionMatches(PyExc_ValueError))) {
            PyErr_Clear();
            i_ = at;
            fail("division by zero in");
        }
        bool beyond = !r && PyErr_ExceptionMatches(PyExc_OverflowError);
        // Float products and sums overflow to infinity without raising, so the result itself has
        // to be looked at.
        if (r && PyFloat_Check(r)) beyond = std::isinf(PyFloat_AS_DOUBLE(r));
        if (r && PyLong_Check(r)) {
            double d = PyLong_AsDouble(r);
            // -1.0 is also a proper result, so only a pending error tells the two apart.
            if (d == -1.0 && PyErr_Occurred()) {
                if (!PyErr_ExceptionMatches(PyExc_OverflowError)) {
                    Py_DECREF(r);
                    throw py::error_already_set();
                }
                beyond = true;
            }
        }
        if (beyond) {
            if (PyErr_ExceptionMatches(PyExc_OverflowError)) {
                PyErr_Clear();
            }
            Py_XDECREF(r);
            i_ = at;
            fail("a value beyond a float from");
        }
        return check(r);
    }

    void blanks() {
        while (i_ < t_.size() &&
               (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r' || t_[i_] == '\f'))
            ++i_;
    }
    // The next character, 0 at the end (a NUL in the text reads as 1, which
    // nothing takes).
    char32_t peek() {
        // Blanks are skipped for good, so after peek i_ stands on the character returned; callers
        // step over it with ++i_.
        blanks();
        if (i_ >= t_.size()) return 0;
        return t_[i_] == 0 ? 1 : t_[i_];
    }
    // The two stars must touch: in "2* *3" the first is a product and the second is then refused
    // as the start of a factor.
    bool powerNext() { return peek() == '*' && i_ + 1 < t_.size() && t_[i_ + 1] == '*'; }

    void enter() {
        // Limits the C++ recursion. Parentheses, signs and bracketed exponents share the one
        // count, and the outermost expr already uses one level.
        if (++depth_ > kMaxDepth) fail("nested too deeply at");
    }

    // Checked before the value is computed.
    static void bound(long num, long den) {
        if (num > kMaxDegree || den > kMaxDegree)
            raise(PyExc_ValueError, "system text: degree above " + std::to_string(kMaxDegree));
    }

    Val expr() {
        enter();
        Val a = term();
        // Folds from the left, so 8-3-2 is (8-3)-2 = 3.
        for (char32_t c = peek(); c == '+' || c == '-'; c = peek()) {
            size_t at = i_++;
            Val b = term();
            // Degrees of a/b + c/d = (ad + cb)/(bd): 1/s + 1/(s+1) gives num = max(0+1, 0+1) = 1
            // and den = 1+1 = 2.
            long num = std::max(a.num + b.den, b.num + a.den), den = a.den + b.den;
            bound(num, den);
            a = {op(c == '+' ? PyNumber_Add(a.v.ptr(), b.v.ptr()) : PyNumber_Subtract(a.v.ptr(), b.v.ptr()), at), num,
                 den};
        }
        --depth_;
        return a;
    }

    Val term() {
        Val a = factor();
        for (char32_t c = peek(); (c == '*' && !powerNext()) || c == '/'; c = peek()) {
            size_t at = i_++;
            Val b = factor();
            // Dividing swaps the right operand's degrees: s/(s+1) has num = 1+0 and den = 0+1.
            long num = c == '*' ? a.num + b.num : a.num + b.den, den = c == '*' ? a.den + b.den : a.den + b.num;
            bound(num, den);
            a = {op(c == '*' ? PyNumber_Multiply(a.v.ptr(), b.v.ptr()) : PyNumber_TrueDivide(a.v.ptr(), b.v.ptr()), at,
                    c == '/'),
                 num, den};
        }
        return a;
    }

    Val factor() {
        char32_t c = peek();
        if (c == '+' || c == '-') {
            ++i_;
            enter();
            // The sign covers the whole factor, power included, so -2**2 is -4 as in Python.
            Val a = factor();
            --depth_;
            if (c == '-') a.v = check(PyNumber_Negative(a.v.ptr()));
            return a;
        }
        Val a = primary();
        if (powerNext()) {
            // powerNext has skipped the blanks, so this is the position of the first star.
            size_t at = i_;
            i_ += 2;
            long e = exponent();
            // A negative exponent turns the fraction over: (s+1)**-2 gets num = 0*2 = 0 and den =
            // 1*2 = 2. (s**3)**100 would reach 300 and is refused before the power is computed.
            long m = e < 0 ? -e : e, num = (e < 0 ? a.den : a.num) * m, den = (e < 0 ? a.num : a.den) * m;
            bound(num, den);
            a = {op(PyNumber_Power(a.v.ptr(), py::int_(e).ptr(), Py_None), at, true), num, den};
        }
        return a;
    }

    long exponent() {
        long sign = 1;
        for (char32_t c = peek(); c == '+' || c == '-'; c = peek()) {
            // Signs are folded in a loop, without recursion, so they do not count as nesting here:
            // 2**--3 is 2**3.
            if (c == '-') sign = -sign;
            ++i_;
        }
        if (peek() == '(') {
            ++i_;
            enter();
            long e = exponent();
            if (peek() != ')') fail("expected ')' instead of");
            ++i_;
            --depth_;
            return sign * e;
        }
        if (!digit(peek())) fail("the exponent must be an integer, not");
        long e = 0;
        while (i_ < t_.size() && digit(t_[i_])) {
            e = e * 10 + (t_[i_] - '0');
            // Tested after every digit, so e stays below 1010 and cannot overflow however many
            // digits follow.
            if (e > kMaxPower) raise(PyExc_ValueError, "system text: exponent above " + std::to_string(kMaxPower));
            ++i_;
        }
        // Without this test 2**3.0 would stop after the 3 and report only an unexpected character.
        if (i_ < t_.size() && (t_[i_] == '.' || t_[i_] == 'e' || t_[i_] == 'E'))
            fail("the exponent must be an integer, not");
        return sign * e;
    }

    Val primary() {
        char32_t c = peek();
        if (c == '(') {
            ++i_;
            // expr counts the nesting level itself, so there is no enter here.
            Val a = expr();
            if (peek() != ')') fail("expected ')' instead of");
            ++i_;
            return a;
        }
        if (c == 's') {
            ++i_;
            return {py::reinterpret_borrow<py::object>(s_), 1, 0};
        }
        if (digit(c) || c == '.') return {number(), 0, 0};
        fail("unexpected");
    }

    // digits ["." digits] [exponent] | "." digits [exponent]
    py::object number() {
        size_t start = i_;
        auto digits = [&] {
            size_t k = i_;
            while (i_ < t_.size() && digit(t_[i_])) ++i_;
            return i_ - k;
        };
        size_t whole = digits();
        bool isFloat = false;
        if (i_ < t_.size() && t_[i_] == '.') {
            ++i_;
            isFloat = true;
            // Digits on one side of the point are enough: "5." and ".5" pass, "." alone does not.
            if (whole + digits() == 0) fail("a number needs digits before");
        }
        if (i_ < t_.size() && (t_[i_] == 'e' || t_[i_] == 'E')) {
            ++i_;
            isFloat = true;
            if (i_ < t_.size() && (t_[i_] == '+' || t_[i_] == '-')) ++i_;
            if (digits() == 0) fail("the exponent of a number needs digits before");
        }
        // There is no implied product: 2s, 1.2.3 and 1_000 are refused at the first character that
        // does not belong.
        if (i_ < t_.size() && (digit(t_[i_]) || letter(t_[i_]) || t_[i_] == '_' || t_[i_] == '.')) fail("unexpected");
        std::string ascii(t_.begin() + long(start), t_.begin() + long(i_));  // digits, '.', 'e', signs only
        py::str lit(ascii);
        // Whole numbers stay Python ints, so sums, products and non-negative powers of them remain
        // exact.
        py::object v = isFloat ? check(PyFloat_FromString(lit.ptr())) : check(PyLong_FromUnicodeObject(lit.ptr(), 10));
        // A literal beyond a float (1e400, or 400 digits) is refused where it starts.
        double d = isFloat ? PyFloat_AS_DOUBLE(v.ptr()) : PyLong_AsDouble(v.ptr());
        if (d == -1.0 && PyErr_Occurred()) {
            if (!PyErr_ExceptionMatches(PyExc_OverflowError)) throw py::error_already_set();
            PyErr_Clear();
            // An int too large raises while a float literal such as 1e400 simply becomes infinite;
            // this brings both to the one test below.
            d = HUGE_VAL;
        }
        if (!std::isfinite(d))
            raise(PyExc_ValueError, "system text: the number '" + ascii + "' at position " + std::to_string(start) +
                                        " is too large for a float");
        return v;
    }
};

}  // namespace

py::object evalSystemText(py::handle text, py::handle s) {
    if (!PyUnicode_Check(text.ptr())) raise(PyExc_TypeError, "the system text must be a str");
    Py_ssize_t len = PyUnicode_GetLength(text.ptr());
    if (len < 0) throw py::error_already_set();
    // The length is checked before the text is copied or parsed.
    if (static_cast<size_t>(len) > kMaxTextLength)
        raise(PyExc_ValueError, "system text longer than " + std::to_string(kMaxTextLength) + " characters");
    Py_UCS4* ucs = PyUnicode_AsUCS4Copy(text.ptr());
    if (!ucs) throw py::error_already_set();
    // The parser gets its own copy, so Python's buffer can be freed before the parse, which may
    // throw.
    std::u32string t(reinterpret_cast<const char32_t*>(ucs), size_t(len));
    PyMem_Free(ucs);
    return Parser(std::move(t), s).run();
}

}  // namespace vx::dsp
