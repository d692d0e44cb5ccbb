// Every nFrame-th frame delivered (frames.h).
#include "frames.h"

#include "waves.h"

using py::handle;

namespace vx::qtcontrols {

// With nFrame at 3 and kFrame starting at 0, three calls return false, false, true.
bool frameDue(handle self) {
    self.attr("kFrame") = vx::add(self.attr("kFrame"), py::int_(1));
    if (!vx::eq(self.attr("kFrame"), self.attr("nFrame"))) return false;
    self.attr("kFrame") = 0;
    return true;
}

void deliverFrame(const vx::Call& c, handle self, handle frame) {
    // The count is taken once, but each entry and sVideo are read anew on every turn, so a
    // callback that changes sVideo affects the entries after it.
    size_t n = entries(self, "callBack4");
    for (size_t i = 0; i < n; ++i) {
        py::object image = frame.attr("image")();
        py::object entry = self.attr("callBack4")[py::int_(i)];
        py::object sVideo = self.attr("sVideo");
        // With sVideo other than 0 or 1, no entry is called.
        if (vx::eq(sVideo, py::int_(0))) {
            // four bytes a pixel, whatever the decoder gave
            if (!vx::eq(image.attr("depth")(), py::int_(32)))
                image = image.attr("convertToFormat")(c.g("QImage").attr("Format_ARGB32"));
            entry(c.g("qimage2CV")(image));
        } else if (vx::eq(sVideo, py::int_(1))) {
            entry(image);
        }
    }
}

}  // namespace vx::qtcontrols
