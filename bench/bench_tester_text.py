"""QvTester.setHS on the largest system texts the degree cap accepts, in a few
shapes (one high power, products of powers, a sum of fractions whose
denominators multiply, a rational function of equal degrees), and on texts
below the cap: the time of each, best of three.  The cap is set so that the
slowest accepted text takes about a second (the cost grows with the cube of
the degree: the response is simulated through a matrix exponential).

    /usr/bin/python3 bench/bench_tester_text.py
"""
import sys

if __name__ == "__main__" and {"-h", "--help"} & set(sys.argv[1:]):
    sys.exit(print(__doc__))  # the usage, before anything is imported or run

import os

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import vexa.vexaDSP as dsp  # noqa: E402
from timing import best  # noqa: E402

CAP = 200


def shapes(d):
    return {
        "power": "1/(" + "*".join(["(s+1)**100"] * (d // 100) + ["(s+1)**%d" % (d % 100)] * (d % 100 > 0)) + ")",
        "sum of fractions": "+".join("1/(s+%d)**10" % k for k in range(1, d // 10 + 1)),
        "resonances": "1/(" + "*".join("(s**2+0.%d*s+%d)**10" % (k, k) for k in range(1, d // 20 + 1)) + ")",
        "equal degrees": "(s+2)**%d/(s+1)**%d" % (d // 2, d // 2) if d <= 200 else "(s+2)**100*(s+3)**%d/(s+1)**%d"
        % (d // 2 - 100, d // 2),
    }


def main():
    q = dsp.QvTester(msys=0)
    worst = 0.0
    for d in (50, 100, 150, CAP):
        for name, text in shapes(d).items():
            t = best(q.setHS, text, repeat=3)
            if d == CAP:
                worst = max(worst, t)
            print("degree %4d  %-17s %4d chars  %7.3f s" % (d, name, len(text), t))
    try:
        q.setHS(shapes(CAP + 1)["power"])
        print("degree %d accepted: the cap is not in force" % (CAP + 1))
    except ValueError as e:
        print("degree %d refused: %s" % (CAP + 1, e))
    print("slowest accepted text at the cap: %.3f s (target: about 1 s)" % worst)


if __name__ == "__main__":
    main()
