// The opening every Qt control shares (control.h).
#include "control.h"

#include "../../core/convert.h"

#include <exception>
#include <tuple>

namespace vx::qt {

namespace {
// A null object, not None, when win cannot list children; the destructor then skips its clean-up.
py::object childrenOf(py::handle win) {
    return !win.is_none() && vx::hasattr(win, "children") ? win.attr("children")() : py::object();
}
}  // namespace

// Only takes the snapshot the destructor compares with; the painted forms add geometry and
// preparation themselves.
Control::Control(const Call& c_, py::handle self_, py::handle win_)
    : c(c_), self(self_), win(win_), before_(childrenOf(win)), unwinding_(std::uncaught_exceptions()) {}

// Cleans up only when more exceptions are in flight than at construction: 0 then and 1 now means
// this construction failed, while 1 and 1 means an outer error was already unwinding and the
// control is kept.
Control::~Control() {
    if (std::uncaught_exceptions() <= unwinding_ || !before_) return;
    PyObject *type, *value, *trace;
    // The clean-up calls into Python, which must not start with an error pending, so a pending one
    // is set aside here and put back at the end.
    PyErr_Fetch(&type, &value, &trace);
    try {
        for (py::handle w : win.attr("children")())
            if (PySequence_Contains(before_.ptr(), w.ptr()) == 0) {
                // setParent(None) takes the widget off win at once; deleteLater leaves its
                // destruction to Qt's event loop.
                w.attr("setParent")(py::none());
                w.attr("deleteLater")();
            }
    } catch (...) {  // the error in flight is the one to report
    }
    PyErr_Clear();
    PyErr_Restore(type, value, trace);
}

Control::Control(const Call& c_, py::handle self_, py::handle win_, py::handle x0, py::handle y0, py::handle w,
                 py::handle h, py::handle rx, py::handle ry)
    : c(c_), self(self_), win(win_), before_(childrenOf(win)), unwinding_(std::uncaught_exceptions()) {
    // Qt aborts the process when a widget is made without an application, so this is refused as a
    // Python error, before anything is stored on self.
    if (import("PyQt5.QtCore").attr("QCoreApplication").attr("instance")().is_none()) {
        std::string name = c.qualname();
        // Keeps the class part of the name: "Dial.__init__" gives "Dial", and a name without a dot
        // stays whole.
        name = name.substr(0, name.find('.'));
        raise(PyExc_RuntimeError,
              name + ": a QApplication must exist before a Qt control is made (app = QApplication([]) first)");
    }
    g = storeGeometry(self, x0, y0, w, h, rx, ry);
    prepare();
}

Control Control::painted(const Call& c, py::handle self, py::handle parent, py::handle x0, py::handle y0, py::handle w,
                         py::handle h, py::handle rx, py::handle ry) {
    // k is made before QWidget.__init__ so that self, which becomes a child of parent there,
    // counts as gained and is removed if a later step raises.
    Control k(c, self, parent);
    c.g("QWidget").attr("__init__")(self, parent);
    k.g = storeGeometry(self, x0, y0, w, h, rx, ry);
    k.framePainted();
    return k;
}

Control Control::paintedSquare(const Call& c, py::handle self, py::handle parent, py::handle x0, py::handle y0,
                               py::handle w, py::handle rx, py::handle ry) {
    Control k(c, self, parent);
    c.g("QWidget").attr("__init__")(self, parent);
    // One side serves both directions, so the control stays square under unequal factors: w 50
    // with rx 1.5 and ry 2 gives 75 by 75, and ry moves only y0.
    py::object side = pyInt(mul(w, rx));
    k.g = Geom{pyInt(mul(x0, rx)), pyInt(mul(y0, ry)), side, side};
    self.attr("x0") = k.g.x0;
    self.attr("y0") = k.g.y0;
    self.attr("w") = side;
    self.attr("h") = side;
    k.framePainted();
    return k;
}

void Control::framePainted() {
    prepare();
    py::object Qt = c.g("Qt");
    // The hint is added to the flags already set, which would otherwise be lost.
    self.attr("setWindowFlags")(self.attr("windowFlags")() | Qt.attr("FramelessWindowHint"));
    self.attr("setAttribute")(Qt.attr("WA_TranslucentBackground"));
    // With ax being self, the chained geometry, font, style and connect act on the painted
    // control.
    ax = py::reinterpret_borrow<py::object>(self);
    geometry();
}

Control& Control::colours(py::handle cb, py::handle cf) {
    self.attr("bg") = cb;
    self.attr("fg") = cf;
    return *this;
}

Control& Control::lists(std::initializer_list<const char*> names) {
    // Each name gets a list of its own, so a callback added to one does not show up in another.
    for (const char* n : names) self.attr(n) = py::list();
    return *this;
}

py::object Control::make(const char* qtClass) const { return c.g(qtClass)(win); }

// Comes before geometry, font, style or connect in a chain, as ax is null until then; a second
// call turns the later ones to the new widget.
Control& Control::widget(py::object w, const char* attr) {
    ax = std::move(w);
    self.attr(attr) = ax;
    return *this;
}

Control& Control::geometry() {
    setGeometry(ax, g);
    return *this;
}

Control& Control::font(py::handle fsize) {
    ax.attr("setFont")(qt::font(c, fsize));
    return *this;
}

Control& Control::style(py::handle sheet) {
    ax.attr("setStyleSheet")(sheet);
    return *this;
}

Control& Control::connect(const char* signal, const char* method) {
    // The method is looked up once, here: rebinding the name on self later does not change what
    // the signal calls.
    ax.attr(signal).attr("connect")(self.attr(method));
    return *this;
}

py::list Control::storeItems(const py::list& l1, bool count) {
    // self.l1 and the returned list are the same object, so a change through one shows in the
    // other, while M keeps the count taken here.
    self.attr("l1") = l1;
    if (count) self.attr("M") = py::len(l1);
    return l1;
}

py::object fill(const char* tmpl, std::initializer_list<std::pair<const char*, py::handle>> fillers) {
    py::object s = py::str(tmpl);
    // Order matters, as a later placeholder is also replaced inside earlier fillers: "A B" with A
    // to "B", then B to "x", gives "B B" and then "x x".
    for (const auto& f : fillers) s = s.attr("replace")(py::str(f.first), f.second);
    return s;
}

py::object font(const Call& c, py::handle size) {
    py::object f = c.g("QFont")();
    f.attr("setPointSize")(nearestInt(size));
    return f;
}

py::list placeholders(size_t n) {
    // A list made with a size starts with null slots, which Python code must not meet, so each is
    // filled before the list is returned.
    py::list l(n);
    for (size_t i = 0; i < n; ++i) l[i] = py::int_(0);
    return l;
}

void setGeometry(py::handle widget, py::handle x, py::handle y, py::handle w, py::handle h) {
    widget.attr("setGeometry")(x, y, w, h);
}

void setGeometry(py::handle widget, const Geom& g) { setGeometry(widget, g.x0, g.y0, g.w, g.h); }

void resizeWidget(py::handle self, py::handle rx, py::handle ry, const char* attr) {
    setGeometry(self.attr(attr), scaledGeometry(self, rx, ry));
}

void checkResize(Call& c, py::handle self, py::handle rx, py::handle ry) {
    // Each side and its far edge within Qt's int: the parts a control lays
    // out (tiles, buttons, labels) lie between the two.
    const py::int_ lo(-2147483648LL), hi(2147483647LL);
    for (auto [at, side, r, arg] :
         {std::tuple<const char*, const char*, py::handle, const char*>{"x0", "w", rx, "rx"}, {"y0", "h", ry, "ry"}}) {
        // A control that lacks the stored position or side has nothing to check in this direction.
        if (!vx::hasattr(self, at) || !vx::hasattr(self, side)) continue;
        bool fits = true;
        try {
            // For x0 0, w 100000 and rx 30000, b is 3000000000, above hi, so rx is refused. The
            // sum catches a far edge out of range when both parts fit.
            py::object a = pyInt(mul(self.attr(at), r)), b = pyInt(mul(self.attr(side), r));
            for (const py::object& v : {a, b, py::object(add(a, b))}) fits = fits && !lt(v, lo) && !gt(v, hi);
        } catch (py::error_already_set& e) {
            // An infinite factor overflows in the conversion to int and a NaN raises ValueError;
            // both count as not fitting. Other errors, such as a TypeError, go on unchanged.
            if (!e.matches(PyExc_ArithmeticError) && !e.matches(PyExc_ValueError)) throw;
            fits = false;
        }
        if (!fits)
            wrongArgument(PyExc_ValueError, c.qualname(), arg,
                          "a factor that keeps the control within Qt's coordinates (-2147483648 .. 2147483647)", r);
    }
}

void setStyleSheetEach(py::handle widgets, py::handle txt) {
    py::object l = py::reinterpret_borrow<py::object>(widgets);
    // The length is read once, so the list must not shrink while the sheets are set.
    Py_ssize_t n = py::len(l);
    for (Py_ssize_t i = 0; i < n; ++i) l[py::int_(i)].attr("setStyleSheet")(txt);
}

py::object painter(const Call& c, py::handle widget) {
    py::object QPainter = c.g("QPainter");
    // Qt lets a widget be painted only during its paint event, so this is to be called from there.
    py::object p = QPainter(widget);
    p.attr("setRenderHints")(QPainter.attr("Antialiasing") | QPainter.attr("SmoothPixmapTransform"));
    return p;
}

namespace {

// relay(ref, method, index, *args): ref().<method>(index) while the control lives.
py::object relay(py::handle ref, py::handle method, py::handle index, py::handle) {
    // s is a strong reference that keeps the control alive through the call; None means it has
    // gone, and the signal is dropped.
    py::object s = ref();
    if (s.is_none()) return none();
    s.attr(method)(index);
    return none();
}

}  // namespace

py::object weakSlot(py::handle fn, py::handle self, py::tuple extra) {
    py::object ref = import("weakref").attr("ref")(self);
    py::tuple args(1 + extra.size());
    args[0] = ref;
    for (size_t i = 0; i < extra.size(); ++i) args[i + 1] = extra[i];
    // partial puts the signal's own arguments after these: an itemSlot for index 3 on a signal
    // sending True runs relay(ref, method, 3, True), whose last parameter takes the True.
    return import("functools").attr("partial")(fn, *args);
}

py::object itemSlot(py::handle self, const char* method, py::handle index) {
    // Made once; it lives as long as the process, as a module's functions do.
    static py::object* fn =
        new py::object(makeFunction("relay", "relay", body(relay), {"ref", "method", "index", "*args"}, GUARD,
                                    PyEval_GetBuiltins(), py::str("vexa")));
    // The method goes by name and is looked up at each signal, unlike in Control::connect.
    return weakSlot(*fn, self, py::make_tuple(py::str(method), index));
}

py::object nearestInt(py::handle v) { return nearestWhole(v); }

py::object intStep(py::handle step) {
    // 2.7 gives 3; 0.3 rounds to 0 and is raised to 1, as are negative steps.
    py::object r = nearestWhole(step);
    return lt(r, py::int_(1)) ? py::object(py::int_(1)) : r;
}

}  // namespace vx::qt
