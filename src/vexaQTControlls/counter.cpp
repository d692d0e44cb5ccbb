// The counter label (counter.h).
#include "counter.h"

using py::handle;

namespace vx::qtcontrols {

void counterLabel(vx::qt::Control& k, handle cb, handle cf, handle fsize) {
    k.widget(k.make("QLabel"));
    // Sets the label's text only; the attribute that countUp advances must be put on self by the
    // caller.
    k.ax.attr("setText")("0");
    k.geometry().style(vx::qt::fill("background-color : #xx; color: #yy;", {{"#xx", cb}, {"#yy", cf}}));
    k.font(fsize);
    k.ax.attr("setAlignment")(k.c.g("Qt").attr("AlignCenter"));
}

// The count lives in the attribute named by counter; the label's text is written from it and not
// read back.
void countUp(handle self, const char* counter) {
    py::object n = vx::add(self.attr(counter), py::int_(1));
    self.attr(counter) = n;
    self.attr("ax").attr("setText")(vx::pyStr(n));
}

}  // namespace vx::qtcontrols
