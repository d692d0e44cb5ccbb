// Operations that several Tk controls of this module share.
#pragma once
#include "../shared/items.h"
#include "../shared/shared.h"
#include "../toolkit/tk/control.h"

namespace vx::tkcontrols {

// txt.split(","), bounded (items.h).
using vx::boundedItems;
// A choice list: self.l1 = l1, self.M = len(l1); returns l1.
py::list keepItems(py::handle self, const py::list& l1);
// Position of the last item equal to text, 0 when none is.
long lastEqual(py::handle items, py::handle text);
// v as the index of one of self's M items, as the Tk widgets take one:
// IndexError unless 0 <= v < M (Python comparisons; TypeError naming who
// for a v no number compares with), then operator.index(v) (ints, bools,
// numpy integers; no float, which the widgets refuse even as 1.0), else
// TypeError naming who.
py::int_ itemIndex(py::handle self, py::handle v, const std::string& who);
// The same on the calling thread (ClassDef::check), before the hand-over.
// While a call replacing self's items is pending or running (redefining)
// the range waits for the body, which runs after it, on its items; the
// comparison and the whole number are checked here.
py::object checkItemIndex(vx::Call& c, py::handle self, py::handle v);
// 0 <= i < n
bool inRange(py::handle i, py::handle n);
// i-th entry of a list attribute
py::object at(py::handle self, const char* list, py::handle i);
// float(o), or a null object where float() raises ValueError or TypeError.
py::object tryFloat(py::handle o);
// a // b
py::object floorDiv(py::handle a, py::handle b);

// An exact numpy ndarray becomes a PIL image (Image.fromarray); anything else
// is taken as a picture as it is.
py::object asPicture(const vx::Call& c, py::handle data);
// pic resized to (w, h) (with LANCZOS when filter) and its Tk photo image.
struct Photo {
    py::object scaled, img;
};
Photo scaledPhoto(const vx::Call& c, py::handle pic, py::handle w, py::handle h, bool filter);
// The checks of the picture setters, run on the calling thread before the
// hand-over: what the body would refuse is refused, touching no widget.
// pictureOf: the picture data stands for (asPicture; with fromArray any
// data goes through Image.fromarray); openedPicture: the picture of a file
// name (opened and decoded) or a file object (not read here); shownAt: pic
// scaled to (w, h) as scaledPhoto scales it, tried on one pixel of its mode.
py::object pictureOf(const vx::Call& c, const char* arg, py::handle data, bool fromArray);
py::object openedPicture(const vx::Call& c, const char* arg, py::handle fname);
void shownAt(const vx::Call& c, const char* arg, py::handle pic, py::handle w, py::handle h, bool filter);
// QvIcon, QvPhoto: pilImage scaled to the geometry into pilImage1 and img,
// shown on ax, ax placed there.
void showScaled(const vx::Call& c, py::handle self, const vx::Geom& g);

// v with six significant digits, as setValueSingle of a label or an entry
// shows it; a number of any kind (a numpy float of any width, a 0-d array)
// as the plain number it is.  checkSixDigits: the same check on the calling
// thread (ClassDef::check), so a refused value never takes a pending good
// value's place.
py::object sixDigits(const std::string& where, py::handle v);
py::object checkSixDigits(vx::Call& c, py::handle self, py::handle v);

}  // namespace vx::tkcontrols
