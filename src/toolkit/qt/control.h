// The opening every Qt control shares: stored geometry (truncated as the Tk
// controls do), colours, callback lists, the main widget, its geometry, font
// and style sheet.  Construct it first in a control's __init__ (on the GUI
// thread); it also makes the hand-over object for setters called by workers.
// Qt classes are read from the module's globals at call time (c.g).
//
//   vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);      // self.x0 ... self.h
//   k.lists({"callBack"});
//   k.widget(k.make("QComboBox")).geometry().font(fSize);        // self.ax
//   k.connect("currentIndexChanged", "selectionChange");         // a GUARD method
//
// A painted control (a QWidget subclass) starts with Control::painted(...).
#pragma once
#include "../../core/vexa.h"
#include "../../shared/items.h"

#include <utility>

namespace vx::qt {

class Control {
  public:
    // A widget-owning control: stores int(x0*rx), int(y0*ry), int(w*rx), int(h*ry).
    Control(const Call& c, py::handle self, py::handle win, py::handle x0, py::handle y0, py::handle w, py::handle h,
            py::handle rx, py::handle ry);
    // A painted control: QWidget.__init__(self, parent), the stored geometry,
    // FramelessWindowHint added to the window flags, WA_TranslucentBackground,
    // then self.setGeometry at the scaled geometry.  ax is self.
    static Control painted(const Call& c, py::handle self, py::handle parent, py::handle x0, py::handle y0,
                           py::handle w, py::handle h, py::handle rx, py::handle ry);
    // The same for a square painted control: w and h both hold the side
    // int(w*rx); the design height is not read.
    static Control paintedSquare(const Call& c, py::handle self, py::handle parent, py::handle x0, py::handle y0,
                                 py::handle w, py::handle rx, py::handle ry);

    // A construction that raises leaves no widget behind: the children win
    // gained since go.
    ~Control();

    const Call& c;
    py::handle self;
    py::handle win;
    Geom g;  // the scaled geometry of this construction
    py::object ax;

    // self.bg = cb, self.fg = cf
    Control& colours(py::handle cb, py::handle cf);
    // Empty callback lists, in the order given.
    Control& lists(std::initializer_list<const char*> names);
    // A new Qt widget of the module's class qtClass with parent win.
    py::object make(const char* qtClass) const;
    // Stores the main widget as self.<attr>; font/style/geometry/connect act on it.
    Control& widget(py::object w, const char* attr = "ax");
    // ax.setGeometry(x0, y0, w, h) at the scaled geometry
    Control& geometry();
    // ax.setFont(a default QFont of point size fsize)
    Control& font(py::handle fsize);
    // ax.setStyleSheet(sheet)
    Control& style(py::handle sheet);
    // ax.<signal>.connect(self.<method>); the method is an entry point Qt calls: GUARD it.
    Control& connect(const char* signal, const char* method);
    // self.l1 = l1 (split by boundedItems) and, with count, self.M = len(l1); returns l1.
    py::list storeItems(const py::list& l1, bool count = true);

  private:
    Control(const Call& c, py::handle self, py::handle win);
    py::object before_;  // win's children before the construction
    int unwinding_;
    // Frameless, translucent, placed at g.
    void framePainted();
};

// A template with each placeholder replaced in turn over the whole text, by
// str.replace: a filler that is no text raises TypeError.  Sizes are passed as
// vx::pyStr(size).
py::object fill(const char* tmpl, std::initializer_list<std::pair<const char*, py::handle>> fillers);

// A default QFont with setPointSize(nearestInt(size)).
py::object font(const Call& c, py::handle size);

// txt.split(","), bounded (items.h): empty items and blanks stay.
using vx::boundedItems;
// A list of n zeros (the places of item widgets still to be made).
py::list placeholders(size_t n);

// The one place widgets are placed.
void setGeometry(py::handle widget, py::handle x, py::handle y, py::handle w, py::handle h);
void setGeometry(py::handle widget, const Geom& g);
// resize(self, rx, ry): self.<attr>.setGeometry at the stored geometry times the factors.
void resizeWidget(py::handle self, py::handle rx, py::handle ry, const char* attr = "ax");
// The check install runs before each resize (self, rx, ry), on the calling
// thread: the stored geometry times the factors is one Qt's int takes
// (ValueError naming the factor before anything changes).
void checkResize(Call& c, py::handle self, py::handle rx, py::handle ry);
// w.setStyleSheet(txt) for every widget of a list, in order.
void setStyleSheetEach(py::handle widgets, py::handle txt);

// A painter on widget with Antialiasing | SmoothPixmapTransform.
py::object painter(const Call& c, py::handle widget);

// A callable for a Qt signal that calls self.<method>(index) and ignores the
// signal's arguments.  It holds self weakly (no cycle through Qt's connection)
// and is GUARD: an exception is printed and Qt goes on.
py::object itemSlot(py::handle self, const char* method, py::handle index);
// functools.partial(fn, weakref.ref(self), *extra): fn gets the weak reference first.
py::object weakSlot(py::handle fn, py::handle self, py::tuple extra = py::tuple());

// Integer widget values and limits: the nearest int; a step: max(1, round(step)).
py::object nearestInt(py::handle v);
py::object intStep(py::handle step);

// Module set-up of a Qt control module: toolkit Qt, every class's widget in
// self.ax unless it declares otherwise, the hand-over's Qt hooks.
void install(Module& m);
// Registers the hand-over's hooks of this toolkit (install does it).
void registerHandOver();
// Makes the hand-over object in the GUI thread; with no QApplication,
// RuntimeError.  Notes the application (noteApplication).
void prepare();
// Notes the current application; at exit one noted before and no longer the
// current one is left to the process's end, not deleted (apps.cpp).
void noteApplication();
// The hand-over's madeHere hook: 0 for a widget of an application a forked
// child's parent noted (apps.cpp).
int madeHere(py::handle widget);

}  // namespace vx::qt
