// Positions, limits and steps of the Qt integer value widgets (intRange.h).
#include "intRange.h"

#include "../core/convert.h"

#include <climits>

using py::handle;
using vx::qt::nearestInt;

namespace vx::qtcontrols {

void initStepped(const vx::Call& c, handle self, handle win, handle x0, handle y0, handle w, handle h, handle rx,
                 handle ry, handle cb1, handle cb2, handle cb3, handle mlow, handle mhigh, handle val,
                 const Stepped& kind) {
    // Worked out before the control is built, so limits that cannot be subtracted fail while self
    // is still untouched.
    py::object step = vx::div(vx::sub(mhigh, mlow), py::int_(100));
    vx::qt::Control k(c, self, win, x0, y0, w, h, rx, ry);
    self.attr("cb1") = cb1;
    self.attr("cb2") = cb2;
    self.attr("cb3") = cb3;
    k.lists({"callBack1"});
    if (kind.reflect) {
        self.attr("v2") = mhigh;
        self.attr("v1") = mlow;
    }
    k.widget(k.make(kind.qtClass));
    k.ax.attr("setOrientation")(c.g("Qt").attr(kind.vertical ? "Vertical" : "Horizontal"));
    k.geometry();
    // Reflection turns the scale over: with limits 0 and 100, a val of 30 sits at position 70, and
    // mlow and mhigh trade places.
    py::object pos = kind.reflect ? vx::add(vx::sub(mhigh, val), mlow) : py::reinterpret_borrow<py::object>(val);
    // Range and position are set before valueChanged is connected, so building the widget does not
    // call callBack1.
    setRangeValue(k.ax, mlow, mhigh, pos);
    k.ax.attr("setSingleStep")(vx::qt::intStep(step));
    k.connect("valueChanged", "onChanged");
    k.style(self.attr(kind.css)());
}

void setRangeValue(handle ax, handle mlow, handle mhigh, handle val) {
    // The range goes first because Qt clamps a value to the range in force; the other order could
    // cut val to the old limits.
    ax.attr("setRange")(nearestInt(mlow), nearestInt(mhigh));
    ax.attr("setValue")(nearestInt(val));
}

void onChanged(handle self) {
    // Stored before the callbacks run, so an entry that reads self.value sees the new position.
    self.attr("value") = self.attr("ax").attr("value")();
    vx::fire(self, "callBack1", [&] { return py::object(self.attr("value")); });
}

// A value that is no number, or whose nearest int is beyond Qt's int, fails
// with a message naming the control, before the widget changes.
py::object positionOf(handle self, handle v) {
    std::string where = py::str(py::type::handle_of(self).attr("__name__")).cast<std::string>() + ".setValueSingle";
    py::object pos = vx::needNumber(where, "v", v, [&] { return nearestInt(v); });
    double d = vx::toDouble(pos);
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    if (!(d >= double(INT_MIN) && d <= double(INT_MAX)))
        vx::raise(PyExc_OverflowError, where + ": v " + std::string(vx::pyStr(v)) +
                                           " is beyond the whole numbers a Qt widget holds (" +
                                           std::to_string(INT_MIN) + " .. " + std::to_string(INT_MAX) + ")");
    return pos;
}

// Qt emits valueChanged only on a real change, so setting the current position again reports
// nothing.
void setPosition(handle self, handle v) { self.attr("ax").attr("setValue")(positionOf(self, v)); }

py::object checkPosition(handle self, handle v) {
    positionOf(self, v);
    return py::bool_(true);
}

// The widget's own position: for a reflected scale it is not turned back into val.
py::object position(handle self) { return self.attr("ax").attr("value")(); }

}  // namespace vx::qtcontrols
