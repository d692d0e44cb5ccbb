// Pictures for the Qt image labels: a QImage, a QPixmap or a numpy RGB array,
// each recognised by its exact type, shown stretched over a label.
#pragma once
#include "controlOps.h"

namespace vx::qtcontrols {

// The pixmap of data, or a null object for a value of any other type.
py::object asPixmap(const vx::Call& c, py::handle data);
// The pixmap of an RGB array, converted with the module's cv2Qimage.
py::object arrayPixmap(const vx::Call& c, py::handle data);
// What cv2Qimage refuses, refused without making an image (a check on the
// calling thread).
void checkRgbArray(py::handle image);
// The same for what asPixmap takes (an array; any other value is taken).
void checkPixmap(const vx::Call& c, py::handle data);
// label.setPixmap(pix), then label.setScaledContents(True).
void showPixmap(py::handle label, py::handle pix);

}  // namespace vx::qtcontrols
