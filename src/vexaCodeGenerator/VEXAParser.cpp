// VEXAParser: the design file, an XML document of named blocks, each with up to
// eight parameter texts (elements p1..p8, attribute v) and one CDATA text.
//
// saveXML writes the whole text first (a CDATA text holding "]]>" is refused
// there with ValueError), then a temporary file beside the target that
// replaces it: a failed save leaves the saved design as it was.  Attribute
// values escape & < > " and tab, LF, CR, so every parameter reads back as
// written.
#include "../core/vexa.h"

#include <string>

using namespace pybind11::literals;
using py::handle;

namespace {

void init(handle self) {
    self.attr("doc") = vx::none();
    self.attr("root") = vx::none();
    self.attr("child") = vx::none();
}

void newXML(vx::Call& c, handle self) {
    py::object doc = c.g("minidom").attr("parseString")("<vexa4.1/>");
    self.attr("doc") = doc;
    self.attr("root") = doc.attr("documentElement");
}

void writeitem(handle self, handle item, handle itemName, handle p) {
    py::object e = self.attr("doc").attr("createElement")(itemName);
    e.attr("setAttribute")("v", p);
    item.attr("appendChild")(e);
}

void writeBlock(handle self, handle name, handle p1, handle p2, handle p3, handle p4, handle p5, handle p6, handle p7,
                handle p8, handle data) {
    py::object doc = self.attr("doc");
    py::object block = doc.attr("createElement")(name);
    self.attr("root").attr("appendChild")(block);
    const handle ps[] = {p1, p2, p3, p4, p5, p6, p7, p8};
    for (int k = 0; k < 8; ++k) {
        if (!vx::cmp(ps[k], py::none(), Py_NE)) continue;
        self.attr("writeitem")("item"_a = block, "itemName"_a = py::str("p" + std::to_string(k + 1)), "p"_a = ps[k]);
    }
    if (vx::cmp(data, py::none(), Py_NE) && vx::cmp(data, py::str(""), Py_NE))
        block.attr("appendChild")(doc.attr("createCDATASection")(data));
}

std::string attrText(handle v) {
    std::string s = py::str(v);  // a parameter given as a number is written as its text
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\t': out += "&#9;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            default: out += ch;
        }
    }
    return out;
}

// The pretty form of the library's writer; elements are written here (for
// their attributes), every other node by its own writexml.
void writeNode(handle node, handle w, const std::string& indent, const std::string& add, const std::string& newl) {
    if (!vx::eq(node.attr("nodeType"), node.attr("ELEMENT_NODE"))) {
        node.attr("writexml")(w, indent, add, newl);
        return;
    }
    py::object write = w.attr("write");
    std::string tag = py::str(node.attr("tagName"));
    std::string head = indent + "<" + tag;
    for (handle kv : node.attr("attributes").attr("items")())
        head += " " + std::string(py::str(kv[py::int_(0)])) + "=\"" + attrText(kv[py::int_(1)]) + "\"";
    write(head);
    py::object kids = node.attr("childNodes");
    Py_ssize_t n = py::len(kids);
    if (n == 0) {
        write("/>" + newl);
        return;
    }
    write(">");
    py::object first = kids[py::int_(0)];
    py::object type = first.attr("nodeType");
    if (n == 1 && (vx::eq(type, node.attr("TEXT_NODE")) || vx::eq(type, node.attr("CDATA_SECTION_NODE")))) {
        first.attr("writexml")(w, "", "", "");
    } else {
        write(newl);
        for (handle k : kids) writeNode(k, w, indent + add, add, newl);
        write(indent);
    }
    write("</" + tag + ">" + newl);
}

py::object documentBytes(handle doc) {
    py::object w = vx::import("io").attr("StringIO")();
    w.attr("write")("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    for (handle node : doc.attr("childNodes")) writeNode(node, w, "", "\t", "\n");
    return w.attr("getvalue")().attr("encode")("utf-8");
}

void saveXML(vx::Call& c, handle self, handle name) {
    py::object text = documentBytes(self.attr("doc"));
    py::object os = c.g("os");
    py::object osPath = os.attr("path");
    py::object target = osPath.attr("realpath")(name);  // a link keeps pointing at the design
    py::object tmp = osPath.attr("join")(
        osPath.attr("dirname")(target),
        vx::add(vx::add(py::str("."), osPath.attr("basename")(target)),
                vx::add(py::str("."), vx::add(vx::import("secrets").attr("token_hex")(8), py::str(".tmp")))));
    py::object f = vx::builtin("open")(tmp, "xb");
    try {
        try {
            f.attr("write")(text);
            f.attr("flush")();
            os.attr("fsync")(f.attr("fileno")());
        } catch (...) {
            f.attr("close")();
            throw;
        }
        f.attr("close")();
        if (vx::truthy(osPath.attr("exists")(target)))
            os.attr("chmod")(tmp, vx::import("stat").attr("S_IMODE")(os.attr("stat")(target).attr("st_mode")));
        os.attr("replace")(tmp, target);
    } catch (py::error_already_set&) {
        try {
            os.attr("remove")(tmp);
        } catch (py::error_already_set&) {
        }
        throw;
    }
}

py::object openXML(vx::Call& c, handle self, handle name) {
    py::object doc = c.g("minidom").attr("parse")(name);
    py::object root = doc.attr("documentElement");
    py::object child = root.attr("childNodes");
    self.attr("doc") = doc;
    self.attr("root") = root;
    self.attr("child") = child;
    return py::int_(py::len(child));
}

py::object readBlock(handle self, handle k) {
    py::object doc = self.attr("doc");
    py::object node = self.attr("child")[k];
    py::object element = doc.attr("ELEMENT_NODE");
    py::list values;
    long n = 0;
    py::object data = vx::none();
    if (vx::eq(node.attr("nodeType"), element)) {
        values.append(node.attr("nodeName"));
        ++n;
        py::object cdata = doc.attr("CDATA_SECTION_NODE");
        for (handle ch : node.attr("childNodes")) {
            py::object type = ch.attr("nodeType");
            if (vx::eq(type, element)) {
                values.append(ch.attr("getAttribute")("v"));
                ++n;
            } else if (vx::eq(type, cdata)) {
                data = ch.attr("data");
            }
        }
    }
    return py::make_tuple(n, values, data);
}

}  // namespace

VX_DEFINE(vexaCodeGenerator, VEXAParser) {
    m.cls("VEXAParser")
        .def("__init__", init, {"self"})
        .def("newXML", newXML, {"self"})
        .def("writeitem", writeitem, {"self", {"item", nullptr}, {"itemName", nullptr}, {"p", nullptr}})
        .def("writeBlock", writeBlock,
             {"self", {"name", nullptr}, {"p1", nullptr}, {"p2", nullptr}, {"p3", nullptr}, {"p4", nullptr},
              {"p5", nullptr}, {"p6", nullptr}, {"p7", nullptr}, {"p8", nullptr}, {"data", nullptr}})
        .def("saveXML", saveXML, {"self", {"name", nullptr}})
        .def("openXML", openXML, {"self", {"name", nullptr}})
        .def("readBlock", readBlock, {"self", {"k", nullptr}})
        .make();
}
