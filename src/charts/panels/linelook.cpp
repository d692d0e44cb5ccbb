// The look of a line as a new line of a colour would have it (linelook.h).
#include "linelook.h"

#include "../ownlook.h"

using namespace pybind11::literals;

namespace vx::panels {

// The look of a line that a new line of the same colour would share, arrays
// as their bytes, so that one comparison tells two apart.
py::tuple lineLook(handle line, handle ndarray) {
    static const char* const kGetters[] = {"get_color",
                                           "get_linewidth",
                                           "get_linestyle",
                                           "get_drawstyle",
                                           "get_marker",
                                           "get_markersize",
                                           "get_markeredgewidth",
                                           "get_markeredgecolor",
                                           "get_markerfacecolor",
                                           "get_markerfacecoloralt",
                                           "get_fillstyle",
                                           "get_markevery",
                                           "get_alpha",
                                           "get_visible",
                                           "get_zorder",
                                           "get_antialiased",
                                           "get_dash_capstyle",
                                           "get_dash_joinstyle",
                                           "get_solid_capstyle",
                                           "get_solid_joinstyle",
                                           "get_gapcolor",
                                           "get_path_effects",
                                           "get_sketch_params",
                                           "get_snap",
                                           "get_rasterized",
                                           "get_agg_filter",
                                           "get_clip_on",
                                           "get_animated",
                                           "get_url",
                                           "get_gid",
                                           "get_in_layout",
                                           "get_mouseover",
                                           "get_picker",
                                           "get_pickradius"};
    constexpr size_t n = sizeof(kGetters) / sizeof(kGetters[0]);
    py::tuple t(n);
    for (size_t i = 0; i < n; ++i) {
        py::object v = vx::getattr(line, kGetters[i], none());
        if (!v.is_none()) v = v();
        if (py::isinstance(v, ndarray))
            v = py::make_tuple(v.attr("shape"), v.attr("dtype").attr("str"), v.attr("tobytes")());
        t[i] = v;
    }
    return t;
}

// The look of a new line of colour c, kept on ax per colour name with the
// rcParams it was made under (a new line takes its defaults from them).
py::object freshLook(handle ax, handle c, handle Line2D, handle ndarray) {
    constexpr const char* kLooks = "_vexa_fresh_looks";
    bool named = PyUnicode_CheckExact(c.ptr());
    py::object looks = vx::getattr(ax, kLooks, none());
    if (named && !looks.is_none()) {
        py::object kept = py::reinterpret_borrow<py::dict>(looks).attr("get")(c);
        if (!kept.is_none() && own::rcSame(kept[py::int_(0)])) return kept[py::int_(1)];
    }
    py::object fresh = Line2D(py::list(), py::list(), "color"_a = c);  // a colour matplotlib refuses raises here
    py::object look = lineLook(fresh, ndarray);
    if (named) {
        if (looks.is_none()) {
            looks = py::dict();
            ax.attr(kLooks) = looks;
        }
        looks[c] = py::make_tuple(own::rcKept(), look);
    }
    return look;
}

}  // namespace vx::panels
