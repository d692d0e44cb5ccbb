// VEXAParser: the design file, an XML document of named blocks, each with up to
// eight parameter texts (elements p1..p8, attribute v) and one CDATA text.
//
// saveXML writes the whole text first, then hands it to the package's file
// writer (src/shared/writefile.h): a failed save leaves the saved design as
// it was.  Attribute values escape & < > " and tab, LF, CR, so every
// parameter reads back as written; a CR of a data text is written between two
// CDATA sections as "&#13;", and readBlock joins the pieces again.  openXML
// refuses a file nested deeper than the writer goes.
// writeBlock refuses, before anything is made, a name that is not an XML name
// without a colon, texts holding characters XML cannot hold, a data that is
// no text and a data text holding the CDATA end "]]>"; it builds the whole
// block, then appends it, so a refusal leaves the design as it was.
#include <string>
#include <utility>
#include <vector>

#include "../core/vexa.h"
#include "../shared/writefile.h"

using namespace pybind11::literals;
using py::handle;

// This file's own names, apart from those of the files built with it.
namespace unit_VEXAParser {

namespace {

// The deepest nesting of elements a design may have: the writer takes one
// step of its stack per level.
const long kMaxDepth = 1000;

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

bool xmlChar(Py_UCS4 c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

bool nameStart(Py_UCS4 c) {
    return (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool nameChar(Py_UCS4 c) {
    return nameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 || (c >= 0x300 && c <= 0x36F) ||
           (c >= 0x203F && c <= 0x2040);
}

// A block name is an XML name without a colon that the reader's parser takes.
void checkName(handle name) {
    if (!PyUnicode_Check(name.ptr()))
        throw py::type_error(std::string("block name must be str, not ") + Py_TYPE(name.ptr())->tp_name);
    Py_ssize_t n = PyUnicode_GET_LENGTH(name.ptr());
    bool ok = n > 0;
    for (Py_ssize_t i = 0; ok && i < n; ++i) {
        Py_UCS4 c = PyUnicode_READ_CHAR(name.ptr(), i);
        ok = i == 0 ? nameStart(c) : nameChar(c);
    }
    if (ok) {
        try {
            vx::import("xml.parsers.expat")
                .attr("ParserCreate")()
                .attr("Parse")(vx::add(vx::add(py::str("<"), name), py::str("/>")), true);
        } catch (py::error_already_set& e) {
            if (!e.matches(PyExc_Exception)) throw;
            ok = false;
        }
    }
    if (!ok) throw py::value_error("block name " + std::string(py::repr(name)) + " is not an XML name without a colon");
}

void checkText(handle text, const char* what) {
    Py_ssize_t n = PyUnicode_GET_LENGTH(text.ptr());
    for (Py_ssize_t i = 0; i < n; ++i) {
        Py_UCS4 c = PyUnicode_READ_CHAR(text.ptr(), i);
        if (!xmlChar(c))
            throw py::value_error(
                std::string(what) + " " + std::string(py::repr(text)) + " holds a character XML cannot hold: " +
                std::string(py::repr(py::reinterpret_steal<py::str>(PyUnicode_FromOrdinal(static_cast<int>(c))))));
    }
}

void writeBlock(handle self, handle name, handle p1, handle p2, handle p3, handle p4, handle p5, handle p6, handle p7,
                handle p8, handle data) {
    py::object doc = self.attr("doc");
    checkName(name);
    const handle ps[] = {p1, p2, p3, p4, p5, p6, p7, p8};
    for (int k = 0; k < 8; ++k)
        if (vx::cmp(ps[k], py::none(), Py_NE)) checkText(vx::pyStr(ps[k]), "parameter text");
    if (PyUnicode_Check(data.ptr())) {
        checkText(data, "data text");
        if (PyUnicode_Find(data.ptr(), py::str("]]>").ptr(), 0, PY_SSIZE_T_MAX, 1) != -1)
            throw py::value_error("data text " + std::string(py::repr(data)) +
                                  " holds \"]]>\", which a CDATA section cannot hold");
    }
    py::object root = self.attr("root");
    py::object block = doc.attr("createElement")(name);
    for (int k = 0; k < 8; ++k) {
        if (!vx::cmp(ps[k], py::none(), Py_NE)) continue;
        self.attr("writeitem")("item"_a = block, "itemName"_a = py::str("p" + std::to_string(k + 1)), "p"_a = ps[k]);
    }
    if (vx::cmp(data, py::none(), Py_NE) && vx::cmp(data, py::str(""), Py_NE))
        block.attr("appendChild")(doc.attr("createCDATASection")(data));
    root.attr("appendChild")(block);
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

std::string replaced(std::string s, const std::string& what, const std::string& by) {
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + by.size()))
        s.replace(p, what.size(), by);
    return s;
}

bool holdsCR(handle text) {
    return PyUnicode_Check(text.ptr()) && PyUnicode_Find(text.ptr(), py::str("\r").ptr(), 0, PY_SSIZE_T_MAX, 1) != -1;
}

// A CDATA section as the library writes it, except that each CR goes between
// two sections as a character reference (the reader's parser would turn a CR
// inside one into a LF).
void writeCData(handle node, handle w) {
    py::object data = node.attr("data");
    if (!holdsCR(data)) {
        node.attr("writexml")(w, "", "", "");
        return;
    }
    std::string text = py::str(data);
    if (text.find("]]>") != std::string::npos) throw py::value_error("']]>' not allowed in a CDATA section");
    w.attr("write")("<![CDATA[" + replaced(text, "\r", "]]>&#13;<![CDATA[") + "]]>");
}

// Text as the library writes it, with a CR (read back from "&#13;") kept.
void writeText(handle node, handle w, const std::string& indent, const std::string& newl) {
    std::string text = indent + std::string(py::str(node.attr("data"))) + newl;
    static const char* const kEsc[][2] = {
        {"&", "&amp;"}, {"<", "&lt;"}, {"\"", "&quot;"}, {">", "&gt;"}, {"\r", "&#13;"}};
    for (const auto& e : kEsc) text = replaced(text, e[0], e[1]);
    w.attr("write")(text);
}

// The pretty form of the library's writer; elements, CDATA sections and texts
// with a CR are written here, every other node by its own writexml.
void writeNode(handle node, handle w, const std::string& indent, const std::string& add, const std::string& newl,
               long depth = 1) {
    if (depth > kMaxDepth)
        vx::raise(PyExc_ValueError, "the design nests elements deeper than " + std::to_string(kMaxDepth) + " levels");
    py::object type = node.attr("nodeType");
    if (vx::eq(type, node.attr("CDATA_SECTION_NODE"))) return writeCData(node, w);
    if (vx::eq(type, node.attr("TEXT_NODE")) && holdsCR(node.attr("data"))) return writeText(node, w, indent, newl);
    if (!vx::eq(type, node.attr("ELEMENT_NODE"))) {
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
    py::object firstType = first.attr("nodeType");
    if (n == 1 && (vx::eq(firstType, node.attr("TEXT_NODE")) || vx::eq(firstType, node.attr("CDATA_SECTION_NODE")))) {
        writeNode(first, w, "", "", "");
    } else {
        write(newl);
        for (handle k : kids) writeNode(k, w, indent + add, add, newl, depth + 1);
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

void saveXML(handle self, handle name) {
    py::object text = documentBytes(self.attr("doc"));
    vx::writeFile(name, text.cast<std::string>());
}

// A file nested deeper than the writer goes is refused once read, before
// the instance takes it (the walk keeps its own stack).
void checkDepth(handle root, handle name) {
    std::vector<std::pair<py::object, long>> todo{{py::reinterpret_borrow<py::object>(root), 1}};
    while (!todo.empty()) {
        auto [node, depth] = todo.back();
        todo.pop_back();
        if (depth > kMaxDepth)
            vx::raise(PyExc_ValueError, "design file " + std::string(py::repr(name)) + " nests elements deeper than " +
                                            std::to_string(kMaxDepth) + " levels");
        py::object element = node.attr("ELEMENT_NODE");
        for (handle k : node.attr("childNodes"))
            if (vx::eq(k.attr("nodeType"), element))
                todo.emplace_back(py::reinterpret_borrow<py::object>(k), depth + 1);
    }
}

py::object openXML(vx::Call& c, handle self, handle name) {
    py::object doc = c.g("minidom").attr("parse")(name);
    py::object root = doc.attr("documentElement");
    checkDepth(root, name);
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
        py::object textNode = doc.attr("TEXT_NODE");
        bool goesOn = false;  // a CR of the data came after its last piece
        for (handle ch : node.attr("childNodes")) {
            py::object type = ch.attr("nodeType");
            if (vx::eq(type, element)) {
                values.append(ch.attr("getAttribute")("v"));
                ++n;
            } else if (vx::eq(type, cdata)) {
                data = goesOn ? vx::add(data, ch.attr("data")) : py::object(ch.attr("data"));
                goesOn = false;
            } else if (vx::eq(type, textNode) && holdsCR(ch.attr("data"))) {
                // The parser turns a CR in the file into a LF: a CR here was
                // written as "&#13;" between the data's CDATA pieces.
                py::object cr = py::str("\r");
                py::object crs = vx::mul(cr, ch.attr("data").attr("count")(cr));
                data = data.is_none() ? crs : vx::add(data, crs);
                goesOn = true;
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
             {"self",
              {"name", nullptr},
              {"p1", nullptr},
              {"p2", nullptr},
              {"p3", nullptr},
              {"p4", nullptr},
              {"p5", nullptr},
              {"p6", nullptr},
              {"p7", nullptr},
              {"p8", nullptr},
              vx::P("data", nullptr).text().orNone()})
        .def("saveXML", saveXML, {"self", {"name", nullptr}})
        .def("openXML", openXML, {"self", {"name", nullptr}})
        .def("readBlock", readBlock, {"self", {"k", nullptr}})
        .make();
}

}  // namespace unit_VEXAParser
