// The opening every Tk control shares (control.h).
#include "control.h"
#include <exception>
#include <string>

using namespace pybind11::literals;

namespace vx::tk {

namespace {
// Measured under Xvfb (24-bit screen): a Tk canvas draws through a pixmap
// somewhat larger than itself and X ends the process (BadAlloc) from a side
// of 32710 px (X's own limit is 32767); 20000 x 20000 px is made, but takes
// 10-100 s (a button 8 s, a line chart 82 s and 5.8 GB).
constexpr long kMaxSide = 32700;
constexpr long kMaxArea = 20000L * 20000L;

// The controls that redraw keep the size they were built at in (w0, h0) and
// use (w, h) as their working size; every other control keeps it in (w, h).
bool builtSizeInW0(const std::string& cls) {
    static const char* const redrawn[] = {"QvGauge", "QvGKnob", "QvHRuler", "QvHSlider", "QvKnob",
                                          "QvLamp",  "QvRuler", "QvSwitch", "QvVSlider", "QvPlotFast"};
    for (const char* r : redrawn)
        if (cls == r) return true;
    return false;
}

// f(w) for the main widget, or for each widget of a list of them.
template <class F>
void each(py::handle ax, F f) {
    if (PyList_Check(ax.ptr())) {
        for (py::handle w : py::reinterpret_borrow<py::list>(ax)) f(w);
    } else {
        f(ax);
    }
}
}  // namespace

Control::Control(py::handle self_, py::handle win_, py::handle x0, py::handle y0, py::handle w, py::handle h,
                 py::handle rx, py::handle ry)
    : self(self_), win(win_), unwinding_(std::uncaught_exceptions()) {
    if (vx::hasattr(win, "winfo_children")) before_ = win.attr("winfo_children")();
    g = storeGeometry(self, x0, y0, w, h, rx, ry);
    checkSize(g.w, g.h);
    if (vx::hasattr(win, "_root")) startPump(win);
}

Control::~Control() {
    if (std::uncaught_exceptions() <= unwinding_ || !before_) return;
    PyObject *type, *value, *trace;
    PyErr_Fetch(&type, &value, &trace);
    try {
        for (py::handle w : win.attr("winfo_children")())
            if (PySequence_Contains(before_.ptr(), w.ptr()) == 0) w.attr("destroy")();
    } catch (...) {  // the error in flight is the one to report
    }
    PyErr_Clear();
    PyErr_Restore(type, value, trace);
}

void checkSize(py::handle w, py::handle h) {
    std::string size = std::string(py::str(w)) + "x" + std::string(py::str(h));
    for (py::handle side : {w, h})
        if (vx::gt(side, py::int_(kMaxSide)))
            raise(PyExc_ValueError,
                  "control size " + size + " larger than X can make (" + std::to_string(kMaxSide) + ")");
    py::object zero = py::int_(0);
    auto positive = [&](py::handle v) { return vx::gt(v, zero) ? py::reinterpret_borrow<py::object>(v) : zero; };
    if (vx::gt(mul(positive(w), positive(h)), py::int_(kMaxArea)))
        raise(PyExc_ValueError, "control size " + size + " larger than X can make (an area of 20000x20000)");
}

// Before every resize of a Tk control: the size it would be placed at is
// one X can make.  Factors the arithmetic refuses are left to the resize.
void checkResize(Call& c, py::handle self, py::handle rx, py::handle ry) {
    const std::string& q = c.qualname();
    bool w0 = builtSizeInW0(q.substr(0, q.find('.')));
    py::object w, h;
    try {
        w = pyInt(mul(self.attr(w0 ? "w0" : "w"), rx));
        h = pyInt(mul(self.attr(w0 ? "h0" : "h"), ry));
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
        return;
    }
    checkSize(w, h);
}

Control& Control::colours(py::handle cb, py::handle cf) {
    self.attr("bg") = cb;
    if (cf) self.attr("fg") = cf;
    return *this;
}

Control& Control::lists(std::initializer_list<const char*> names, bool linked) {
    if (linked) self.attr("var") = 0;
    for (const char* n : names) self.attr(n) = py::list();
    return *this;
}

Control& Control::keepWin() {
    self.attr("win") = win;
    return *this;
}

Control& Control::widget(py::object w, const char* attr) {
    ax = std::move(w);
    self.attr(attr) = ax;
    return *this;
}

Control& Control::font(py::handle fsize, const char* family) {
    py::object spec = fontSpec(fsize, family);
    each(ax, [&](py::handle w) { w.attr("configure")("font"_a = spec); });
    return *this;
}

Control& Control::place() {
    vx::place(ax, g);
    return *this;
}

Control& Control::bind(const char* event, const char* method) {
    py::object handler = self.attr(method);
    each(ax, [&](py::handle w) { w.attr("bind")(event, handler); });
    return *this;
}

Control& Control::arrows(py::handle label, py::handle parent, std::initializer_list<Arrow> strip, py::handle bg,
                         py::handle fg, py::handle font) {
    for (const Arrow& a : strip) {
        if (!a.handler) {
            self.attr(a.attr) = label(parent, "bg"_a = bg, "fg"_a = fg, "text"_a = a.text);
            continue;
        }
        py::object l =
            label(parent, "bg"_a = bg, "fg"_a = fg, "text"_a = a.text, "cursor"_a = a.cursor, "font"_a = font);
        self.attr(a.attr) = l;
        l.attr("bind")("<ButtonPress-1>", self.attr(a.handler));
    }
    return *this;
}

// A bool as the int it is: tkinter writes a font tuple's items as their
// text, and Tk reads no size from "True".
py::object fontSpec(py::handle size, const char* family) {
    if (PyBool_Check(size.ptr())) return py::make_tuple(py::str(family), py::int_(size.ptr() == Py_True ? 1 : 0));
    return py::make_tuple(py::str(family), size);
}

void resizeWidget(py::handle self, py::handle rx, py::handle ry, const char* attr) {
    vx::place(self.attr(attr), scaledGeometry(self, rx, ry));
}

namespace {

// <Destroy> of widget: cancels its `after` timers still pending (tkinter
// deletes their commands with the widget, and Tk would still run them:
// "invalid command name").
py::object dropTimers(py::handle event, py::handle widget) {
    // a toplevel gets the <Destroy> of every widget inside it too
    if (!eq(pyStr(vx::getattr(event, "widget", py::none())), pyStr(widget))) return none();
    py::object tk = widget.attr("tk");
    py::object mine = vx::getattr(widget, "_tclCommands", py::none());
    if (mine.is_none()) return none();
    for (py::handle id : tk.attr("splitlist")(tk.attr("call")("after", "info"))) {
        py::object script;
        try {
            script = tk.attr("splitlist")(tk.attr("call")("after", "info", id))[py::int_(0)];
        } catch (py::error_already_set& e) {
            if (!e.matches(PyExc_Exception)) throw;
            continue;  // ran or cancelled meanwhile
        }
        py::object words = tk.attr("splitlist")(script);
        if (py::len(words) > 0 && PySequence_Contains(mine.ptr(), words[py::int_(0)].ptr()) == 1)
            tk.attr("call")("after", "cancel", id);
    }
    return none();
}

}  // namespace

void cancelTimersOnDestroy(py::handle widget) {
    if (std::string(py::str(widget.attr("bind")("<Destroy>"))).find("dropTimers") != std::string::npos) return;
    py::object fn = makeFunction("dropTimers", "dropTimers", body(dropTimers),
                                 {"event", P("widget", py::reinterpret_borrow<py::object>(widget))}, Policy(),
                                 PyEval_GetBuiltins(), py::str("vexa"));
    widget.attr("bind")("<Destroy>", fn, "+");
}

void armTick(py::handle self, py::handle ms) {
    py::object ax = self.attr("ax");
    cancelTimersOnDestroy(ax);
    self.attr("tid") = ax.attr("after")(ms, self.attr("eTimer"));
}

void cancelTick(py::handle self) {
    py::object tid = self.attr("tid");
    self.attr("tid") = py::none();
    if (!tid.is_none()) self.attr("ax").attr("after_cancel")(tid);
}

void fireBlock(py::handle np, py::handle self) {
    fireArgs(self, "callBack", [&] { return py::make_tuple(self.attr("dt"), self.attr("data")); });
    if (py::len(self.attr("callBack1")) == 0) return;
    py::object t = mul(np.attr("arange")(py::len(self.attr("data"))), self.attr("dt"));
    fireArgs(self, "callBack1", [&] { return py::make_tuple(t, self.attr("data")); });
}

void resize(py::handle self, py::handle rx, py::handle ry) { resizeWidget(self, rx, ry); }
void addCallBackSingle(py::handle self, py::handle fun) { appendTo(self, "callBack", fun); }
void addCallBackString(py::handle self, py::handle fun) { appendTo(self, "callBack1", fun); }

}  // namespace vx::tk
