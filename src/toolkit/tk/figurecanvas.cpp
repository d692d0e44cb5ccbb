// The Tk canvas of a matplotlib chart, freed with its widget (figurecanvas.h).
#include "figurecanvas.h"

#include "control.h"

#include <string>
#include <vector>

using namespace pybind11::literals;

namespace vx::tk {

namespace {

// The toplevel bindings a canvas may add for itself (the wheel ones on X
// go to the canvas in some matplotlib versions, to the toplevel in others).
const char* const kSequences[] = {"<MouseWheel>", "<Button-4>", "<Button-5>", "<Destroy>"};

// The script line of a binding that calls the command `name`.
bool calls(const std::string& line, const std::string& name) {
    return line.find("[" + name + " ") != std::string::npos;
}

std::string script(py::handle top, const char* sequence) { return py::cast<std::string>(top.attr("bind")(sequence)); }

// The toplevel's binding lines calling `names` dropped, the canvas widget's
// own binding tag unbound.
void unbind(py::handle top, py::handle tag, py::handle names) {
    std::vector<std::string> ours;
    for (py::handle n : names) ours.push_back(py::cast<std::string>(n));
    for (const char* seq : kSequences) {
        std::string old = script(top, seq), kept, line;
        bool dropped = false;
        for (std::size_t at = 0; at <= old.size();) {
            std::size_t end = old.find('\n', at);
            if (end == std::string::npos) end = old.size();
            line = old.substr(at, end - at);
            bool mine = false;
            for (const std::string& n : ours) mine = mine || calls(line, n);
            if (mine)
                dropped = true;
            else if (!line.empty())
                kept += line + "\n";
            at = end + 1;
        }
        if (dropped) top.attr("bind")(seq, kept);
    }
    top.attr("tk").attr("call")("bind", tag, "<Destroy>", "");
}

// Run by the canvas widget's <Destroy>, after the toplevel's handlers: the
// bindings go, then the commands.
void release(py::handle top, py::handle tag, py::handle names) {
    try {
        unbind(top, tag, names);
    } catch (py::error_already_set& e) {
        if (!e.matches(import("tkinter").attr("TclError"))) throw;  // the toplevel is gone with its bindings
    }
    for (py::handle n : names) top.attr("deletecommand")(n);
}

// A copy of the names of the commands tkinter registered on top.
py::list commandsOf(py::handle top) {
    py::object l = top.attr("_tclCommands");
    return l.is_none() ? py::list() : py::list(check(PySequence_List(l.ptr())));
}

}  // namespace

py::object figureCanvas(const Call& c, py::handle fig, py::handle parent, bool master) {
    // The canvas takes the figure's size in pixels: one X cannot make is
    // refused before anything is made.
    py::tuple bounds = fig.attr("bbox").attr("bounds");
    checkSize(pyInt(bounds[2]), pyInt(bounds[3]));
    py::object make = c.g("FigureCanvasTkAgg");
    if (!vx::hasattr(parent, "winfo_toplevel")) return master ? make(fig, "master"_a = parent) : make(fig, parent);
    py::object top = parent.attr("winfo_toplevel")();
    py::list before = commandsOf(top);
    py::object chart = master ? make(fig, "master"_a = parent) : make(fig, parent);

    // The commands the canvas registered on the toplevel for its bindings there.
    py::list names;
    std::string bound;
    for (const char* seq : kSequences) bound += script(top, seq);
    for (py::handle n : commandsOf(top))
        if (!before.contains(n) && calls(bound, py::cast<std::string>(n))) names.append(n);
    if (py::len(names) == 0) return chart;

    py::object widget = chart.attr("get_tk_widget")();
    std::string path = py::cast<std::string>(py::str(widget));
    py::str tag("vexaRelease" + path);
    // The tag runs after the toplevel's own tag, whose handlers still need the canvas.
    py::list tags;
    std::string topPath = py::cast<std::string>(py::str(top));
    bool placed = false;
    for (py::handle t : widget.attr("bindtags")()) {
        tags.append(t);
        if (!placed && py::cast<std::string>(py::str(t)) == topPath) {
            tags.append(tag);
            placed = true;
        }
    }
    if (!placed) tags.append(tag);
    static py::object* fn =
        new py::object(makeFunction("release", "figureCanvas.release", body(release), {"top", "tag", "names"}, Policy(),
                                    c.globals(), c.g("__name__")));
    py::object cmd = top.attr("register")(import("functools").attr("partial")(*fn, top, tag, names));
    names.append(cmd);
    top.attr("tk").attr("call")("bind", tag, "<Destroy>", cmd);
    widget.attr("bindtags")(py::tuple(tags));
    return chart;
}

}  // namespace vx::tk
