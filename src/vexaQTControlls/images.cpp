// cv2Qimage, qimage2CV and gradientColor: images between numpy and Qt, and
// 256-colour tables.
#include "../core/ndbuf.h"
#include "pixmap.h"

#include <cstring>

using namespace pybind11::literals;
using py::handle;

namespace {

// Rows may lie any number of bytes apart; pixels 3 bytes, channels 1 byte.
bool packedPixels(const Py_buffer& v) {
    return v.strides[2] == 1 && v.strides[1] == 3 && v.strides[0] >= 3 * v.shape[1];
}

// A QImage of format RGB888 over the pixels of a uint8 (h, w, 3) array.  A
// view whose pixels are not packed (a column step, reversed channels) is
// copied into a contiguous array first; anything else is refused before an
// image exists.  The image keeps the array it reads alive.
// The array's pixels read for an image, or the refusal of cv2Qimage.
void rgbPixels(vx::Buf<const uint8_t>& b, handle image) {
    const char* what = "cv2Qimage: image must be a uint8 array of shape (height, width, 3)";
    if (!b.tryGetQuiet(image, PyBUF_STRIDES | PyBUF_FORMAT)) vx::raise(PyExc_TypeError, what);
    if (!b.elementsAre()) vx::raise(PyExc_TypeError, what);
    if (b.view().ndim != 3 || b.view().shape[2] != 3) vx::raise(PyExc_ValueError, what);
}

py::object cv2Qimage(vx::Call& c, handle image) {
    vx::Buf<const uint8_t> b;
    rgbPixels(b, image);
    py::object arr = py::reinterpret_borrow<py::object>(image);
    vx::Buf<const uint8_t> packed;
    const Py_buffer* v = &b.view();
    if (!packedPixels(b.view())) {
        arr = c.g("np").attr("ascontiguousarray")(image);
        if (!packed.tryGet(arr, PyBUF_STRIDES | PyBUF_FORMAT)) throw py::error_already_set();
        v = &packed.view();
    }
    py::object data = vx::import("PyQt5.sip").attr("voidptr")(py::int_(reinterpret_cast<uintptr_t>(v->buf)));
    py::object QImage = c.g("QImage");
    py::object img = QImage(data, py::int_(v->shape[1]), py::int_(v->shape[0]), py::int_(v->strides[0]),
                            QImage.attr("Format_RGB888"));
    img.attr("_vexaArray") = arr;
    return img;
}

py::object qimage2CV(vx::Call& c, handle qimage) {
    py::object ptr = qimage.attr("constBits")();
    py::object w = qimage.attr("width")();
    py::object h = qimage.attr("height")();
    ptr.attr("setsize")(qimage.attr("byteCount")());
    py::object np = c.g("np");
    py::object flat = np.attr("array")(ptr, "dtype"_a = np.attr("uint8"));
    return flat.attr("reshape")(h, w, 4).attr("copy")();
}

py::object gradientColor(vx::Call& c, handle start_color, handle end_color) {
    py::object np = c.g("np");
    py::object ch[3];
    for (int k = 0; k < 3; ++k)
        ch[k] = np.attr("linspace")(start_color[py::int_(k)], end_color[py::int_(k)], 256).attr("tolist")();
    py::object QColor = c.g("QColor");
    py::list out;
    for (int i = 0; i < 256; ++i) {
        py::int_ j(i);
        out.append(QColor(vx::pyInt(ch[0][j]), vx::pyInt(ch[1][j]), vx::pyInt(ch[2][j])));
    }
    return out;
}

}  // namespace

namespace vx::qtcontrols {

void checkRgbArray(py::handle image) {
    vx::Buf<const uint8_t> b;
    rgbPixels(b, image);
}

}  // namespace vx::qtcontrols

VX_DEFINE(vexaQTControlls, cv2Qimage) { m.def("cv2Qimage", cv2Qimage, {vx::P("image").any()}); }
VX_DEFINE(vexaQTControlls, qimage2CV) { m.def("qimage2CV", qimage2CV, {vx::P("qimage").any()}); }
VX_DEFINE(vexaQTControlls, gradientColor) {
    m.def("gradientColor", gradientColor, {vx::P("start_color").any(), vx::P("end_color").any()});
}
