"""After a refused call, the next good call works as on a fresh design: the
sweep of tests/value_sweep.py over the setters of VEXAParser."""

import vexa.vexaCodeGenerator as gen
from tests.value_sweep import Pair, Tally, findings, sweep_setters, verdict



def test_design_after_a_refusal_the_good_call_works_as_on_a_fresh_design(tmp_path):
    design = str(tmp_path / "good.xml")
    block = {"name": "Slot1", "p1": "1", "p2": "Knob1", "p3": "10", "p4": "40", "p5": "120", "p6": "120",
             "p7": "#fff", "p8": "#000", "data": "0.5"}
    first = gen.VEXAParser()
    first.newXML()
    first.writeBlock(*block.values())
    first.saveXML(design)

    def make():
        p = gen.VEXAParser()
        p.newXML()
        p.writeBlock(*block.values())
        return p

    fixed = {"writeBlock": block, "saveXML": {"name": str(tmp_path / "out.xml")}, "openXML": {"name": design},
             "readBlock": {"k": 0}}
    tally = Tally()
    sweep_setters(gen.VEXAParser, Pair(make, lambda o: None), lambda o: None, lambda: None, tally, fixed,
                  {"writeitem"}, k=4)
    print("\nrefusal sweep design: %s" % tally)
    for line in tally.no_good:
        print("  no good call: %s" % line)
    assert len(tally.covered) == 4
    verdict(*findings(tally, {}))
