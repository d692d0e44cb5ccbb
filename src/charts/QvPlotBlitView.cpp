// The blit road of axes whose limits moved on one side only (QvPlotBlitView.h).
//
// PolarAxes.draw draws, in order: the patch, the angle axis, the radial
// axis, the chart's artists, the spines and the titles.  With the origin at
// the inner radius on linear scales the radius maps to the axes as
// (r - rmin) / (rmax - rmin): the patch and the angle axis (grid lines at the
// axes' edge, labels padded outside it) come out the same whatever rmax, so a
// background taken without the radial axis and what follows it holds while
// only rmax moves.  Cartesian axes draw the same way (the x axis before the
// y axis): the x axis places its ticks, grid lines and labels by the x
// limits and the axes' box alone (the y of each is in axes coordinates while
// the bottom and top spines are not placed by data), so a background without
// the y axis and what follows it holds while only the y limits move (where
// the chart's artists lie below the axes, as points do, it holds the patch
// and, where no point reaches them, the x axis' texts).  The
// title stays where the whole drawing put it, which holds unless the y
// (radial) axis shows an offset (then drawn whole).
#include "QvPlotBlitView.h"

#include <cmath>

#include "QvPlotBlit.h"
#include "QvPlotBlitBox.h"

namespace vx::blit::view {

using box::count, box::mpl;

namespace {

py::object limit(py::handle ax, const char* which, int i) { return py::tuple(ax.attr(which)())[size_t(i)]; }

bool isPolar(py::handle ax) { return py::isinstance(ax, mpl("matplotlib.projections.polar", "PolarAxes")); }

// What the background depends on: the chart's look, the canvas, the axes'
// box, the x limits and scale; of polar axes also the inner radius and the
// axes' own turns.
py::object key(py::handle ax, py::handle look) {
    py::object canvas = ax.attr("figure").attr("canvas");
    py::object common = py::make_tuple(look, canvas.attr("get_width_height")(), ax.attr("figure").attr("dpi"),
                                       ax.attr("bbox").attr("bounds"), ax.attr("get_xlim")(), ax.attr("get_xscale")());
    if (!isPolar(ax)) return common;
    return py::make_tuple(common, limit(ax, "get_ylim", 0), ax.attr("get_theta_offset")(),
                          ax.attr("get_theta_direction")(), ax.attr("get_rlabel_position")());
}

// Cartesian axes drawn as matplotlib draws them whose x axis does not
// follow the y limits: no aspect ties the box to the limits, the bottom and
// top spines (where the x axis puts its ticks) are not placed by data.
bool cartesian(py::handle ax) {
    py::object base = mpl("matplotlib.axes", "Axes");
    if (!py::isinstance(ax, base) || !py::object(py::type::handle_of(ax).attr("draw")).is(base.attr("draw")))
        return false;
    if (!eq(ax.attr("get_aspect")(), py::str("auto"))) return false;
    py::object xaxis = mpl("matplotlib.axis", "XAxis");
    if (!py::type::handle_of(ax.attr("xaxis")).is(xaxis)) return false;
    for (const char* side : {"bottom", "top"}) {
        py::object at = ax.attr("spines")[side].attr("get_position")();
        if (py::isinstance<py::str>(at)
                ? !eq(at, py::str("center"))
                : !(eq(at[py::int_(0)], py::str("outward")) || eq(at[py::int_(0)], py::str("axes"))))
            return false;
    }
    return true;
}

// [y (radial) axis] + order where ax draws nothing else but the x (angle)
// axis and its patch before them, and the x axis first; order where ax is
// cartesian and draws only its patch before it; None otherwise.
py::object partsOf(py::handle fig, py::handle ax, py::handle order) {
    if (order.is_none() || !moves(fig, ax)) return py::none();
    py::list rest = ax.attr("get_children")();
    // cartesian axes drawing the chart's artists below both axes (points):
    // the background holds the patch alone, all the rest drawn over it
    py::list own = py::reinterpret_borrow<py::object>(order);
    if (!isPolar(ax) && count(rest) == count(own) + 1 && !box::contains(py::set(own), ax.attr("patch")))
        return own.attr("copy")();
    py::object theta = ax.attr("xaxis"), radial = ax.attr("yaxis");
    if (py::cast<double>(theta.attr("zorder")) > py::cast<double>(radial.attr("zorder"))) return py::none();
    if (count(rest) != count(order) + 3) return py::none();  // order, the patch and both axes
    for (py::handle a : order)
        if (a.is(theta) || a.is(radial) || a.is(ax.attr("patch"))) return py::none();
    py::object radialDraw = mpl("matplotlib.axis", "Axis").attr("draw");
    if (!py::object(py::type::handle_of(radial).attr("draw")).is(radialDraw)) return py::none();
    py::list out;
    out.append(radial);
    for (py::handle a : order) out.append(a);
    return out;
}

// The titles placed by the whole drawing stay so: true unless one shows a
// text and the radial axis an offset as last drawn (the title is placed
// above it).
bool titlesHold(py::handle ax) {
    if (!truthy(ax.attr("yaxis").attr("offsetText").attr("get_text")())) return true;
    for (const char* t : {"title", "_left_title", "_right_title"})
        if (truthy(ax.attr(t).attr("get_text")())) return false;
    return true;
}

// Where the chart's artists lie below the x axis (the background holds the
// patch alone): the x axis' texts join the background, drawn over the patch
// before the chart's artists, where none of them reaches what is drawn
// before them in the axes' order (the artists' clip box, the axis' grid
// lines and tick marks): the picture is the same.  The plan then draws the
// artists, those lines and what follows the x axis.  Run just after the
// parts were drawn in order (the x axis laid out by its own drawing).
void textsBelow(py::handle canvas, py::handle renderer, py::handle ax, py::handle e) {
    py::list order = e["vorder"];
    py::object xaxis = ax.attr("xaxis");
    py::set own = py::set(py::object(e["varts"]));
    py::list plan, texts;  // the chart's artists and the x axis' lines, then the rest
    long at = 0, n = count(order);
    while (at < n && box::contains(own, order[size_t(at)])) plan.append(order[size_t(at++)]);
    if (at == n || !py::object(order[size_t(at)]).is(xaxis) || !truthy(xaxis.attr("get_visible")())) return;
    py::list x;
    x.append(xaxis);
    if (!parts(x, plan, texts)) return;
    py::object fig = canvas.attr("figure");
    py::object box = box::region(fig, plan, own, renderer);
    if (box.is_none() || box::reached(texts, box, renderer)) return;
    canvas.attr("restore_region")(py::object(e["vbg"]));
    for (py::handle t : texts) t.attr("draw")(renderer);
    e["vbg"] = canvas.attr("copy_from_bbox")(fig.attr("bbox"));
    for (long i = at + 1; i < n; ++i) plan.append(order[size_t(i)]);
    for (py::handle a : plan) a.attr("draw")(renderer);
    e["vplan"] = plan;
}

}  // namespace

bool moves(py::handle fig, py::handle ax) {
    // a layout engine places the axes at each drawing by the labels it finds
    if (count(fig.attr("axes")) != 1 || !fig.attr("get_layout_engine")().is_none()) return false;
    if (!truthy(ax.attr("axison")) || !truthy(ax.attr("get_frame_on")())) return false;
    if (!isPolar(ax)) return cartesian(ax);
    py::object polar = mpl("matplotlib.projections.polar", "PolarAxes");
    if (!py::isinstance(ax, polar) || !py::object(py::type::handle_of(ax).attr("draw")).is(polar.attr("draw")))
        return false;
    if (!eq(ax.attr("get_xscale")(), py::str("linear")) || !eq(ax.attr("get_yscale")(), py::str("linear")))
        return false;
    double r0 = py::cast<double>(limit(ax, "get_ylim", 0)), r1 = py::cast<double>(limit(ax, "get_ylim", 1));
    double origin = py::cast<double>(ax.attr("get_rorigin")());
    return std::isfinite(r0) && std::isfinite(r1) && r0 < r1 && origin == r0;
}

void ask(py::handle fig, py::handle ax, py::handle e, py::handle arts, py::handle look, py::handle order) {
    py::object parts = titlesHold(ax) ? partsOf(fig, ax, order) : py::object(py::none());
    if (parts.is_none()) return;
    e["vorder"] = parts;
    e["varts"] = arts;
    e["vlook"] = look;
    setAnimated(parts, true);
    e["vcapture"] = true;
}

bool unask(py::handle e) {
    py::dict d = py::reinterpret_borrow<py::dict>(e);
    if (!d.contains("vcapture") || !truthy(d["vcapture"])) return false;
    d["vcapture"] = false;
    setAnimated(d["vorder"], false);
    return true;
}

void forget(py::handle e) {
    unask(e);
    e["vbg"] = py::none();
}

void drop(py::handle panels) {
    for (auto kv : py::reinterpret_borrow<py::dict>(panels)) kv.second["vbg"] = py::none();
}

bool taken(py::handle canvas, py::handle renderer, py::handle ax, py::handle e, py::handle order) {
    py::object fig = canvas.attr("figure");
    py::object now = partsOf(fig, ax, order);
    if (now.is_none() || !eq(now, e["vorder"])) return false;
    py::object bg = canvas.attr("copy_from_bbox")(fig.attr("bbox"));
    for (py::handle a : py::object(e["vorder"])) a.attr("draw")(renderer);
    e["vbg"] = bg;
    e["vplan"] = e["vorder"];
    textsBelow(canvas, renderer, ax, e);
    fresh(fig, ax);
    e["vkey"] = key(ax, e["vlook"]);
    return true;
}

bool held(py::handle ax, py::handle e, bool drawn) {
    py::dict d = py::reinterpret_borrow<py::dict>(e);
    py::object now = py::make_tuple(ax.attr("get_xlim")(), ax.attr("get_ylim")());
    long n = d.contains("vprev") && eq(d["vprev"], now) ? py::cast<long>(d["vheld"]) + 1 : 0;
    d["vprev"] = now;
    d["vheld"] = n;
    return n == 2 || (n == 1 && drawn);
}

bool shown(py::handle canvas, py::handle ax, py::handle e, py::handle arts, py::handle look) {
    py::dict d = py::reinterpret_borrow<py::dict>(e);
    if (!d.contains("vbg") || py::object(d["vbg"]).is_none()) return false;
    py::object fig = canvas.attr("figure");
    if (!eq(py::object(d["varts"]), arts) || !moves(fig, ax) || !eq(py::object(d["vkey"]), key(ax, look)) ||
        !titlesHold(ax))
        return false;
    canvas.attr("restore_region")(py::object(d["vbg"]));
    py::object renderer = canvas.attr("get_renderer")();
    for (py::handle a : py::object(d["vplan"])) a.attr("draw")(renderer);
    if (!titlesHold(ax)) return false;  // an offset shown now
    canvas.attr("blit")(fig.attr("bbox"));
    fresh(fig, ax);
    return true;
}

}  // namespace vx::blit::view
