"""After a refused call, the next good call works as on a fresh driver: the
sweep of tests/value_sweep.py over QvArduino's constructor and openCOM."""

from tests.value_sweep import EDGE, Tally, attempt, findings, short, snapshot, sweep_constructor, verdict

# Findings not mended here: expected to fail until they are.
KNOWN = {}


def test_driver_after_a_refusal_the_good_call_works_as_on_a_fresh_driver(ser, board, open_driver):
    tally = Tally()
    nothing = lambda *a: None  # noqa: E731
    sweep_constructor(ser.QvArduino, [20, 4096], list, nothing, nothing, lambda o: None, nothing, tally, k=4)
    refused, twin = open_driver(), open_driver()
    for arg, bad in [("mCOM", v) for v in EDGE["any"] + ["/nonexistent/tty", "/dev/null"]] + \
                    [("mBaud", v) for v in EDGE["any"] + [0, -1, 10 ** 30]]:
        args = {"mCOM": board.path, "mBaud": 115200}
        args[arg] = bad
        tally.tried += 1
        if attempt(refused.openCOM, [args["mCOM"], args["mBaud"]]) is None:
            tally.taken += 1
            if refused.mST == 1:
                refused.closeCOM()
            refused = open_driver()
            continue
        tally.refused += 1
        if snapshot(refused, lambda o: None) != snapshot(twin, lambda o: None):
            tally.fault("QvArduino.openCOM", arg, short(bad), "the refusal changed the driver")
            refused = open_driver()
    refused.openCOM(board.path, 115200)
    assert refused.mST == 1
    tally.covered.add("QvArduino.openCOM")
    print("\nrefusal sweep serial: %s" % tally)
    verdict(*findings(tally, KNOWN))
