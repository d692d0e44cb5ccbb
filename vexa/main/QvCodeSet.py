"""VEXA_PPT: the classroom companion.

Lists the control kinds a design can hold, with their class names, default
sizes and connection points, for a lesson on building an instrument.
"""
import vexa.vexaCodeGenerator as gen

CODES = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 30, 31, 32, 33, 34, 35, 36, 37, 39, 40, 41, 42,
         51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 70, 71, 72, 77, 78, 79, 80, 81, 82, 83, 84,
         90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 101, 102, 300, 301, 401, 402, 405, 406, 407, 408, 409, 410, 411]


def catalogue():
    for code in CODES:
        name, par, body, w, h = gen.getInitControlPar(code, 1)
        outs = [gen.setLineType(s) for s in gen.setMenu0(name) if s]
        ins = [gen.setLineType(s) for s in gen.setMenu1(name) if s]
        yield code, gen.typeToName(code), w, h, outs, ins


if __name__ == "__main__":
    for code, cls, w, h, outs, ins in catalogue():
        print("%4d %-16s %4dx%-4d out: %s" % (code, cls, w, h, ", ".join(outs) or "-"))
        print("%32s in: %s" % ("", ", ".join(ins) or "-"))
