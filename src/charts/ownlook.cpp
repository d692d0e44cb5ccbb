// The look of a chart's axes and own artists (ownlook.h).  Artists are read
// through their attributes rather than their getters: a getter call costs
// several times as much, and a chart has dozens of ticks and up to thousands
// of bars to read.
#include "ownlook.h"

#include <utility>
#include <vector>

namespace vx::own {

namespace {

const char* kKept = "_vexa_own";

// Attribute names, interned once (the first use holds the GIL).
struct Names {
    std::vector<PyObject*> v;
    Names(std::initializer_list<const char*> names) {
        for (const char* n : names) v.push_back(PyUnicode_InternFromString(n));
    }
};

// What every artist has.
const Names& common() {
    static const Names n{"_visible",   "_alpha",        "zorder",  "_clipon",     "clipbox",     "_clippath",
                         "_transform", "_path_effects", "_sketch", "_rasterized", "_agg_filter", "_snap"};
    return n;
}

const Names& lineNames() {
    static const Names n{"_drawstyle",
                         "_color",
                         "_linewidth",
                         "_linestyle",
                         "_unscaled_dash_pattern",
                         "_dashcapstyle",
                         "_dashjoinstyle",
                         "_solidcapstyle",
                         "_solidjoinstyle",
                         "_marker",
                         "_markersize",
                         "_markerfacecolor",
                         "_markerfacecoloralt",
                         "_markeredgecolor",
                         "_markeredgewidth",
                         "_markevery",
                         "_antialiased",
                         "_gapcolor"};
    return n;
}

const Names& patchNames() {
    static const Names n{"_facecolor", "_edgecolor",   "_linewidth", "_linestyle",   "_unscaled_dash_pattern",
                         "_hatch",     "_hatch_color", "_fill",      "_antialiased", "_joinstyle",
                         "_capstyle",  "_x0",          "_y0",        "_width",       "angle"};
    return n;
}

const Names& collectionNames() {
    static const Names n{"_edgecolors",   "_facecolors", "_linewidths", "_linestyles",
                         "_antialiaseds", "_capstyle",   "_joinstyle",  "_hatch"};
    return n;
}

const Names& textNames() {
    static const Names n{
        "_text",       "_color",  "_rotation", "_rotation_mode", "_horizontalalignment", "_verticalalignment",
        "_bbox_patch", "_usetex", "_wrap",     "_linespacing"};
    return n;
}

// The parts of a tick, and what each part's look is read from.
const Names& tickParts() {
    static const Names n{"label1", "label2", "tick1line", "tick2line", "gridline"};
    return n;
}
const Names& labelNames() {
    static const Names n{"_color", "_visible"};
    return n;
}
const Names& tickLineNames() {
    static const Names n{"_color", "_visible", "_markersize", "_markeredgewidth"};
    return n;
}
const Names& gridNames() {
    static const Names n{"_color", "_visible", "_linestyle", "_linewidth", "_alpha"};
    return n;
}

py::object dictOf(py::handle o) { return check(PyObject_GenericGetDict(o.ptr(), nullptr)); }

// o.<name>, looked up in o's own dictionary first; None where o has none.
py::object attr(py::handle o, py::handle dict, PyObject* name) {
    PyObject* v = PyDict_GetItemWithError(dict.ptr(), name);
    if (v) return py::reinterpret_borrow<py::object>(v);
    if (PyErr_Occurred()) throw py::error_already_set();
    PyObject* r = PyObject_GetAttr(o.ptr(), name);  // a class attribute (zorder, say)
    if (r) return py::reinterpret_steal<py::object>(r);
    dropException();
    return py::none();
}

// Appends o.<name> for each name; with arrays, a numpy array as its list.
void read(py::list& out, py::handle o, const Names& names, bool arrays = false) {
    py::object dict = dictOf(o);
    for (PyObject* n : names.v) {
        py::object v = attr(o, dict, n);
        if (arrays && vx::hasattr(v, "tolist") && !py::isinstance<py::str>(v)) v = v.attr("tolist")();
        out.append(v);
    }
}

// == that counts an error (numpy arrays of colours, say) as a difference.
bool same(py::handle a, py::handle b) {
    int r = PyObject_RichCompareBool(a.ptr(), b.ptr(), Py_EQ);
    if (r < 0) dropException();
    return r == 1;
}

const char* const kAxes[] = {"xaxis", "yaxis"};
const char* const kTickLists[] = {"majorTicks", "minorTicks"};

// f(k, value) for the k-th value of a tick's look (borrowed; None where a
// part of the tick has no such attribute).  Read from the instance
// dictionaries: an axis has up to dozens of ticks to read on every update.
template <class F>
void tickLook(py::handle tick, F f) {
    const Names& parts = tickParts();
    const Names* looks[] = {&labelNames(), &labelNames(), &tickLineNames(), &tickLineNames(), &gridNames()};
    py::object td = dictOf(tick);
    std::size_t k = 0;
    for (std::size_t i = 0; i < parts.v.size(); ++i) {
        PyObject* part = PyDict_GetItemWithError(td.ptr(), parts.v[i]);
        if (!part && PyErr_Occurred()) throw py::error_already_set();
        py::object pd = part ? dictOf(part) : py::object();
        for (PyObject* n : looks[i]->v) {
            PyObject* v = pd ? PyDict_GetItemWithError(pd.ptr(), n) : nullptr;
            if (!v && PyErr_Occurred()) throw py::error_already_set();
            f(k++, v ? v : Py_None);
        }
    }
}

// The look of the first tick of one tick list of an axis (the list made when
// it is not yet, as drawing would make it): the ticks made later copy it.
py::object firstTick(py::handle axis, const char* list) {
    py::list out;
    tickLook(py::list(axis.attr(list))[0], [&](std::size_t, PyObject* v) { out.append(py::handle(v)); });
    return py::tuple(out);
}

// The looks of the first major and minor tick of an axis.
py::object ticksOf(py::handle axis) {
    return py::make_tuple(firstTick(axis, kTickLists[0]), firstTick(axis, kTickLists[1]));
}

// True while every tick made of the axis has the kept look of its list.
bool ticksAsKept(py::handle axis, py::handle kept) {
    py::object dict = dictOf(axis);
    for (int l = 0; l < 2; ++l) {
        PyObject* ticks = PyDict_GetItemWithError(dict.ptr(), py::str(kTickLists[l]).ptr());
        if (!ticks && PyErr_Occurred()) throw py::error_already_set();
        if (!ticks || !PyList_Check(ticks)) continue;  // not made: made fresh when drawn
        py::tuple look = kept[py::int_(l)];
        bool as = true;
        for (py::handle tick : py::reinterpret_borrow<py::list>(ticks)) {
            tickLook(tick, [&](std::size_t k, PyObject* v) {
                PyObject* w = PyTuple_GET_ITEM(look.ptr(), Py_ssize_t(k));
                as = as && (v == w || same(v, w));
            });
            if (!as) return false;
        }
    }
    return true;
}

// An axis's autoscale state, locators, formatters and, when it is scaled to
// the data, its inversion (limits the chart sets orient it in either path).
void axisLook(py::list& out, py::handle axis) {
    static PyObject* const autoscale = PyUnicode_InternFromString("_autoscale_on");
    static const Names tickerNames{"_locator", "_formatter"};
    py::object scaled = attr(axis, dictOf(axis), autoscale);
    out.append(scaled);
    read(out, axis.attr("major"), tickerNames);
    read(out, axis.attr("minor"), tickerNames);
    out.append(truthy(scaled) ? axis.attr("get_inverted")() : py::none());
}

py::object rcParams() { return import("matplotlib").attr("rcParams"); }

// A list value copied, so that a list the script changes in place shows.
py::object held(PyObject* v) {
    if (PyList_CheckExact(v)) return check(PyList_GetSlice(v, 0, PyList_GET_SIZE(v)));
    return py::reinterpret_borrow<py::object>(v);
}

// The rcParams as they stand (read from the dictionary itself: its getter
// runs Python for every key).
py::dict rcNow() {
    py::object rc = rcParams();
    py::dict out;
    PyObject *k, *v;
    Py_ssize_t pos = 0;
    while (PyDict_Next(rc.ptr(), &pos, &k, &v))
        if (PyDict_SetItem(out.ptr(), k, held(v).ptr()) < 0) throw py::error_already_set();
    return out;
}

// True while every rcParam holds its kept value: the same object, or an
// equal one (a list compared by its items).
bool rcAsKept(py::handle kept) {
    py::object rc = rcParams();
    if (!PyDict_Check(kept.ptr()) || PyDict_Size(rc.ptr()) != PyDict_Size(kept.ptr())) return false;
    PyObject *k, *v;
    Py_ssize_t pos = 0;
    while (PyDict_Next(rc.ptr(), &pos, &k, &v)) {
        PyObject* w = PyDict_GetItemWithError(kept.ptr(), k);
        if (!w) {
            if (PyErr_Occurred()) throw py::error_already_set();
            return false;
        }
        if (v != w && !same(v, w)) return false;
    }
    return true;
}

// The kinds of artist a chart draws, told apart by an attribute only
// that kind has, and what each kind's look is read from.
enum Kind : long { kLine, kCollection, kPatch };

Kind kindOf(PyObject* dict) {
    static PyObject* const line = PyUnicode_InternFromString("_drawstyle");
    static PyObject* const collection = PyUnicode_InternFromString("_paths");
    for (auto [key, kind] : {std::pair{line, kLine}, std::pair{collection, kCollection}}) {
        int r = PyDict_Contains(dict, key);
        if (r < 0) throw py::error_already_set();
        if (r) return kind;
    }
    return kPatch;
}

const Names& namesOf(Kind k) { return k == kLine ? lineNames() : k == kCollection ? collectionNames() : patchNames(); }

// An artist's look: its kind, then what every artist has and what its kind has.
py::tuple artistLook(py::handle a) {
    py::list out;
    Kind k = kindOf(dictOf(a).ptr());
    out.append(py::int_(long(k)));
    read(out, a, common());
    read(out, a, namesOf(k), k == kCollection);
    return py::tuple(out);
}

// True while artist a has the look `kept` (artistLook).  Read straight from
// the artist's dictionary and compared where it stands, nothing built: a
// chart may have thousands of bars to check on every update.
bool artistAsKept(py::handle a, py::handle kept) {
    py::object dict = dictOf(a);
    Kind k = kindOf(dict.ptr());
    PyObject* was = kept.ptr();
    if (!PyTuple_Check(was) || PyTuple_GET_SIZE(was) < 1 || PyLong_AsLong(PyTuple_GET_ITEM(was, 0)) != k) {
        dropException();
        return false;
    }
    if (k == kCollection) return same(artistLook(a), kept);  // arrays read as lists
    const Names* parts[] = {&common(), &namesOf(k)};
    if (PyTuple_GET_SIZE(was) != Py_ssize_t(1 + parts[0]->v.size() + parts[1]->v.size())) return false;
    Py_ssize_t i = 1;
    for (const Names* names : parts)
        for (PyObject* n : names->v) {
            PyObject* w = PyTuple_GET_ITEM(was, i++);
            PyObject* v = PyDict_GetItemWithError(dict.ptr(), n);
            if (v == w) continue;
            if (!v && PyErr_Occurred()) throw py::error_already_set();
            if (!same(v ? py::handle(v) : py::handle(attr(a, dict, n)), w)) return false;
        }
    return true;
}

}  // namespace

py::object look(py::handle ax, py::handle artists) {
    py::list out;
    for (const char* name : kAxes) axisLook(out, ax.attr(name));
    static const Names axesNames{"_xmargin", "_ymargin", "_tight", "_use_sticky_edges", "axison"};
    read(out, ax, axesNames);
    out.append(py::tuple(ax.attr("child_axes")));  // cleared by a plain redraw
    py::object patch = ax.attr("patch");
    read(out, patch, common());
    read(out, patch, patchNames());
    static const Names spineNames{"_position"};
    py::object spines = vx::getattr(ax.attr("spines"), "_dict", py::none());
    if (spines.is_none()) spines = py::dict(ax.attr("spines"));
    for (auto kv : py::reinterpret_borrow<py::dict>(spines)) read(out, kv.second, spineNames);
    py::object title = ax.attr("title");
    read(out, title, common());
    read(out, title, textNames());
    static const Names fontNames{"_family", "_slant", "_variant", "_weight", "_stretch", "_size", "_file"};
    read(out, title.attr("_fontproperties"), fontNames);
    py::list arts;
    for (py::handle a : artists) arts.append(artistLook(a));
    return py::make_tuple(py::tuple(out), py::tuple(arts));
}

// Kept on ax: [look, [ticks of the x axis, ticks of the y axis], rcParams].
void keep(py::handle ax, py::handle artists) {
    py::list ticks;
    for (const char* name : kAxes) ticks.append(ticksOf(ax.attr(name)));
    py::list kept;
    kept.append(look(ax, artists));
    kept.append(ticks);
    kept.append(rcNow());
    py::setattr(ax, kKept, kept);
}

bool unchanged(py::handle ax, py::handle artists) {
    py::object kept = vx::getattr(ax, kKept, py::none());
    if (kept.is_none() || !rcAsKept(kept[py::int_(2)])) return false;
    py::tuple was = kept[py::int_(0)];
    if (!same(was[0], py::object(look(ax, py::tuple())[py::int_(0)]))) return false;
    py::tuple arts = was[1];
    py::sequence now = py::reinterpret_borrow<py::sequence>(artists);
    if (py::len(now) != py::len(arts)) return false;
    Py_ssize_t i = 0;
    for (py::handle a : now)
        if (!artistAsKept(a, arts[i++])) return false;
    return true;
}

void freshTicks(py::handle ax) {
    py::object kept = vx::getattr(ax, kKept, py::none());
    if (kept.is_none()) return;
    py::list ticks = kept[py::int_(1)];
    for (int i = 0; i < 2; ++i) {
        py::object axis = ax.attr(kAxes[i]);
        if (ticksAsKept(axis, ticks[i])) continue;
        axis.attr("reset_ticks")();
        ticks[i] = ticksOf(axis);  // what a plain redraw makes of them now (tick_params kept)
    }
}

py::object rcKept() { return rcNow(); }

bool rcSame(py::handle kept) { return rcAsKept(kept); }

}  // namespace vx::own
