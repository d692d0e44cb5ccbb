// Buffers for native loops: the one holder of an exported buffer (in and out,
// any element type), the float64 conversions in front of it, and x[:, 0].
#pragma once
#include <cstdint>
#include <type_traits>
#include <utility>

#include "convert.h"
#include "vexa.h"

namespace vx {

// Arrays from this size on are worth releasing the GIL for.
constexpr size_t kNoGilSize = 1 << 15;

// The buffer format characters of an element type (native byte order).
template <class T>
struct ElemFormat;
template <>
struct ElemFormat<double> {
    static constexpr const char* chars = "d";
};
template <>
struct ElemFormat<float> {
    static constexpr const char* chars = "f";
};
template <>
struct ElemFormat<int64_t> {
    static constexpr const char* chars = "lq";
};
template <>
struct ElemFormat<int32_t> {
    static constexpr const char* chars = "i";
};
template <>
struct ElemFormat<uint32_t> {
    static constexpr const char* chars = "I";
};
template <>
struct ElemFormat<int16_t> {
    static constexpr const char* chars = "h";
};
template <>
struct ElemFormat<uint8_t> {
    static constexpr const char* chars = "B";
};

// True when a buffer of this format and item size holds elements of one of
// the format characters in chars (an optional '@', '=' or '<' prefix for
// native order, any order for single bytes; no format counts as "B").
bool formatIs(const char* format, Py_ssize_t itemsize, const char* chars, size_t size);

// The one holder of an exported buffer.  Buf<T> reads (const T) or writes (T)
// the elements of obj's buffer in place: p points at the first, n counts
// them (len / sizeof(T)).  The buffer stays exported while the holder lives,
// so the exporter cannot resize it under a kernel that runs without the GIL,
// and is released by the destructor whatever happens in between.  A writable
// holder asks for a writable buffer.  No element type is checked unless the
// caller asks (elementsAre()).
template <class T>
class Buf {
  public:
    using Elem = std::remove_const_t<T>;
    static constexpr int kWrite = std::is_const_v<T> ? 0 : PyBUF_WRITABLE;

    Buf() = default;
    // obj's buffer with these PyBUF_ flags; raises what the exporter raises.
    Buf(py::handle obj, int flags) {
        if (!tryGet(obj, flags)) throw py::error_already_set();
    }
    ~Buf() { release(); }
    Buf(Buf&& o) noexcept { take(o); }
    Buf& operator=(Buf&& o) noexcept {
        if (this != &o) {
            release();
            take(o);
        }
        return *this;
    }
    Buf(const Buf&) = delete;
    Buf& operator=(const Buf&) = delete;

    // Exports obj's buffer; false, with the error left set, when it exports
    // none with these flags.
    bool tryGet(py::handle obj, int flags) {
        release();
        if (PyObject_GetBuffer(obj.ptr(), &view_, flags | kWrite) != 0) return false;
        held_ = true;
        arr_ = py::reinterpret_borrow<py::object>(obj);
        p = static_cast<T*>(view_.buf);
        n = static_cast<size_t>(view_.len) / sizeof(T);
        return true;
    }
    // The same, the error cleared.
    bool tryGetQuiet(py::handle obj, int flags) {
        if (tryGet(obj, flags)) return true;
        PyErr_Clear();
        return false;
    }
    // The elements are T's (format and size); needs a buffer asked with PyBUF_FORMAT.
    bool elementsAre() const {
        return held_ && formatIs(view_.format, view_.itemsize, ElemFormat<Elem>::chars, sizeof(Elem));
    }
    void release() {
        if (held_) PyBuffer_Release(&view_);
        held_ = false;
        p = nullptr;
        n = 0;
    }
    bool ok() const { return held_; }
    const Py_buffer& view() const { return view_; }
    // The exporter (the array itself, or the converted copy), or what keep() set.
    py::object array() const { return arr_; }
    // array() answers owner from now on: the object whose memory the buffer
    // is when the exporter is only a view of it (a Qt image behind a sip.voidptr).
    void keep(py::object owner) { arr_ = std::move(owner); }

    T* p = nullptr;
    size_t n = 0;

  private:
    void take(Buf& o) noexcept {
        view_ = o.view_;
        held_ = o.held_;
        arr_ = std::move(o.arr_);
        p = o.p;
        n = o.n;
        // Exporters of one plain block point shape and strides into the struct itself.
        if (o.view_.shape == &o.view_.len) view_.shape = &view_.len;
        if (o.view_.strides == &o.view_.itemsize) view_.strides = &view_.itemsize;
        o.held_ = false;
        o.p = nullptr;
        o.n = 0;
    }
    py::object arr_;
    Py_buffer view_{};
    bool held_ = false;
};

using F64In = Buf<const double>;
using F64Out = Buf<double>;

// A C-contiguous float64 view of any array-like.  A C-contiguous float64
// buffer is read in place; anything else (strided views, other dtypes, lists)
// is converted once with np.ascontiguousarray(x, dtype=float64), all elements
// in C order; elements that are no numbers (text) raise TypeError.  np
// defaults to numpy itself; pass the module's alias (a.g("np")) where calls
// must follow it.
F64In readF64(py::handle x, py::handle np = py::handle());
inline F64In readF64(const Call& c, py::handle x) { return readF64(x, c.g("np")); }

// A new array made with np.<maker>(shape) ("zeros" or "empty"), of float64
// or of dtype, writable here; being new, a kernel may fill it without the GIL.
template <class T = double>
Buf<T> newArray(const Call& c, py::handle shape, const char* maker = "zeros", py::handle dtype = py::handle()) {
    py::object np = c.g("np");
    py::object arr = dtype ? np.attr(maker)(shape, py::arg("dtype") = dtype) : np.attr(maker)(shape);
    return Buf<T>(arr, PyBUF_C_CONTIGUOUS);
}
inline F64Out newF64(const Call& c, size_t len, const char* maker = "zeros") {
    return newArray<double>(c, py::int_(len), maker);
}
inline F64Out newF64(const Call& c, py::handle shape, const char* maker = "zeros") {
    return newArray<double>(c, shape, maker);
}

// Write access to an existing 1-D, C-contiguous float64 array.  With require,
// raises the exporter's error or TypeError for any other object; without,
// ok() tells.
F64Out writeF64(py::handle x, bool require = true);

// x[:, 0] when x.ndim equals 2, else x itself.
py::object firstColumn(py::handle x);

}  // namespace vx
