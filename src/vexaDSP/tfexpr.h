// The system text of the test bench: an arithmetic expression in s.
#pragma once
#include "../core/vexa.h"

namespace vx::dsp {

// Evaluates text with Python's arithmetic on s (the Laplace variable as a
// transfer function) and on numbers.  Grammar, Python's precedence:
//   expr   := term (("+" | "-") term)*
//   term   := factor (("*" | "/") factor)*
//   factor := ("+" | "-") factor | primary ["**" exponent]
//   exponent := ("+" | "-")* (integer | "(" exponent ")")
//   primary := number | "s" | "(" expr ")"
// Numbers are decimal, with an optional fraction and exponent (1e-3); blanks
// may stand between tokens.  Caps: kMaxTextLength characters, exponents up to
// kMaxPower in size, nesting up to kMaxDepth, numerator and denominator
// degrees up to kMaxDegree.
// Anything else raises ValueError; the text never reaches eval.  The result
// is a number when the text holds no s.
constexpr size_t kMaxTextLength = 1000;
constexpr long kMaxPower = 100;
constexpr int kMaxDepth = 100;
constexpr long kMaxDegree = 200;  // the largest text takes about a second (bench_tester_text)
py::object evalSystemText(py::handle text, py::handle s);

}  // namespace vx::dsp
