// The opening every Tk control shares: stored geometry, colours, callback
// lists, the main widget, its font, placement and bindings.  Construct it
// first in a control's __init__ (on the GUI thread); it also starts the GUI
// thread's poll of setter calls handed over from workers.
//
//   vx::tk::Control k(self, win, x0, y0, w, h, rx, ry);
//   k.colours(cb, cf);
//   k.lists({"callBack"});
//   k.widget(c.g("tk").attr("Button")(win, "text"_a = txt));   // self.ax
//   k.font(fsize).place().bind("<ButtonRelease-1>", "setInner");
//
// The bodies at the end serve the operations many controls share word for
// word (resize, addCallBackSingle, addCallBackString).
#pragma once
#include "../../core/vexa.h"

namespace vx::tk {

// One label of an arrow strip: stored as self.<attr>, showing text under the
// named cursor, "<ButtonPress-1>" bound to self.<handler>.  Without a handler
// it is a plain label in the strip's colours (a backing).
struct Arrow {
    const char *attr, *text, *cursor, *handler;
};

class Control {
  public:
    Control(py::handle self, py::handle win, py::handle x0, py::handle y0, py::handle w, py::handle h, py::handle rx,
            py::handle ry);
    // A construction that raises leaves no widget behind: the ones made on
    // win since go.
    ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    py::handle self;
    py::handle win;
    Geom g;  // the scaled geometry of this construction

    // self.bg = cb and, when cf is given, self.fg = cf
    Control& colours(py::handle cb, py::handle cf = py::handle());
    // Empty callback lists; with linked, self.var = 0 first.
    Control& lists(std::initializer_list<const char*> names, bool linked = true);
    // self.win = win, for the controls that keep their parent.
    Control& keepWin();
    // Stores the main widget as self.<attr> and makes it the one font/place/bind
    // act on.  A list of widgets (the button groups) is taken as it is: font
    // and bind then act on each of them.
    Control& widget(py::object w, const char* attr = "ax");
    // font=(family, fsize)
    Control& font(py::handle fsize, const char* family = "Arial");
    // place(x, y, width, height) at the scaled geometry
    Control& place();
    // binds event to the bound method self.<method>
    Control& bind(const char* event, const char* method);
    // A strip of arrow labels (label: the Label class) on parent, made in
    // the order given.
    Control& arrows(py::handle label, py::handle parent, std::initializer_list<Arrow> strip, py::handle bg,
                    py::handle fg, py::handle font);
    py::object ax;

  private:
    py::object before_;  // win's children before the construction
    int unwinding_;
};

// Refuses (ValueError) a control size X cannot make, or makes only in many
// seconds: a side over 32700 px or an area over 20000 x 20000 px.  The
// constructor checks its scaled size; every resize of a Tk control module's
// class checks the size it would place before anything changes (install).
void checkSize(py::handle w, py::handle h);
// The check install runs before each resize (self, rx, ry).
void checkResize(Call& c, py::handle self, py::handle rx, py::handle ry);

// A colour name or form a Tk canvas takes (colours.cpp), known on any thread.
bool knownColour(const std::string& name);

// (family, size): the font option of the Tk controls.
py::object fontSpec(py::handle size, const char* family = "Arial");

// self.<attr> placed at the stored geometry times the factors.
void resizeWidget(py::handle self, py::handle rx, py::handle ry, const char* attr = "ax");

// A control's tick chain on the after timer of self.ax, its pending id kept
// in self.tid: armTick schedules self.eTimer after ms; cancelTick cancels the
// pending tick (none: nothing to do).
void armTick(py::handle self, py::handle ms);
// The `after` timers of widget still pending as it is destroyed are
// cancelled (once bound, whatever the widget's other <Destroy> bindings).
void cancelTimersOnDestroy(py::handle widget);
void cancelTick(py::handle self);

// A waveform block to the two lists of the waveform controls: (self.dt,
// self.data) to each entry of callBack, then, when callBack1 has entries, the
// block's time array (0, dt, 2 dt ...; np.arange times dt) and self.data to
// each of them.  Attributes are read anew for every entry (the firing rule).
void fireBlock(py::handle np, py::handle self);

// Bodies: resize(self, rx, ry) of one-widget controls; addCallBackSingle and
// addCallBackString (self, fun) append to callBack and callBack1.
void resize(py::handle self, py::handle rx, py::handle ry);
void addCallBackSingle(py::handle self, py::handle fun);
void addCallBackString(py::handle self, py::handle fun);

// Module set-up of a Tk control module: toolkit Tk, every class's widget in
// self.ax unless it declares otherwise, the hand-over's Tk hooks.
void install(Module& m);
// Registers the hand-over's hooks of this toolkit (install does it).
void registerHandOver();
// Starts the GUI thread's poll of handed-over calls on the root of widget.
void startPump(py::handle widget);

}  // namespace vx::tk
