// What the integer value widgets share (scroll bars, sliders, spin box,
// dial): the position lives in ax; limits, values and steps reach it as the
// nearest ints (a step at least 1); every change of the position reports to
// callBack1.
#pragma once
#include "../toolkit/qt/control.h"

namespace vx::qtcontrols {

// Scales and sliders: self.cb1..cb3 and callBack1, then ax, a qtClass on win
// (vertical or horizontal), its geometry, range, position and single step
// (mhigh - mlow) / 100; valueChanged to onChanged; the sheet of self.<css>().
// With reflect (QvVScale) v2 = mhigh, v1 = mlow and the position of val is
// (mhigh - val) + mlow.
struct Stepped {
    const char* qtClass;
    bool vertical;
    bool reflect;
    const char* css;
};
void initStepped(const vx::Call& c, py::handle self, py::handle win, py::handle x0, py::handle y0, py::handle w,
                 py::handle h, py::handle rx, py::handle ry, py::handle cb1, py::handle cb2, py::handle cb3,
                 py::handle mlow, py::handle mhigh, py::handle val, const Stepped& kind);

// ax.setRange and ax.setValue with the nearest ints.
void setRangeValue(py::handle ax, py::handle mlow, py::handle mhigh, py::handle val);

// value = ax.value(), then each entry of callBack1 with value (read afresh).
void onChanged(py::handle self);
// ax.setValue(nearest int of v): a change reports through onChanged.
void setPosition(py::handle self, py::handle v);
// What setPosition refuses, on the calling thread (ClassDef::check): a value
// beyond Qt's int never takes a pending position's place.
py::object checkPosition(py::handle self, py::handle v);
// The nearest int of v for ax.setValue, refused naming self's setValueSingle:
// TypeError for no number, OverflowError beyond Qt's int.
py::object positionOf(py::handle self, py::handle v);
py::object position(py::handle self);

}  // namespace vx::qtcontrols
