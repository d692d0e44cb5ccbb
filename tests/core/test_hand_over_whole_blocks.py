"""A worker's block of calls into one chart is shown whole: when a round
took only the first call of a block (the worker queued the rest while the
round ran it), when the round's time ends inside the block, when a newer
block's first calls come while an older block is pending, or when the
round's hard end cuts the block (its rest runs in the next round, after the
GUI thread's events, and the part run is not drawn alone), no picture shows
panels or traces of different blocks.  Tk and Qt, QvSubPlot's four panels
and QvMonitor's four traces, each case in a child process."""
import pytest

from tests.core.test_hand_over_never_waits import BLOCKS, CHARTS, run

# Block 0 shown on c, then every picture of c recorded as the block each
# panel or trace holds (-1: neither block); the feed follows.
WATCH = BLOCKS + """
    def held_now(c):
        return [np.array(y, dtype=float) for y in %(shown)s]
    looks = []  # per block: what each panel or trace holds
    for k in range(3):
        block(twin, k)
        looks.append(held_now(twin))
    def blocks():
        return tuple(next((k for k in range(3) if np.array_equal(y, looks[k][j])), -1)
                     for j, y in enumerate(held_now(c)))
    block(c, 0)
    canvas = c.chart
    loop_until(lambda: False, 0.3)
    # matplotlib's own idle drawing (a late first resize on a busy machine)
    # is not what is judged here: only the chart's showings draw
    canvas.draw_idle = lambda *a, **k: None
    pictures = []
    blit = canvas.blit
    def blitted(*a, **k):
        out = blit(*a, **k)
        pictures.append(blocks())
        return out
    canvas.blit = blitted
    if TOOLKIT == "qt":
        canvas.mpl_connect("draw_event", lambda _e: pictures.append(blocks()))
"""

# block 1 is queued whole, then the first two calls of block 2 come
# before a round runs; the round that runs block 1 holds the GUI thread
# until the worker has queued the rest of block 2
NEWER_PENDING = """
    def first():
        block(c, 1)
        for j in range(2):
            getattr(c, %%(setter)r %%%% (j + 1))%%(args_2)s
    th = threading.Thread(target=first, daemon=True)
    th.start()
    th.join(60)
    %s
    on_gui(c, %%(setter)r %%%% 4, hold)
    def rest():
        for j in range(2, 4):
            getattr(c, %%(setter)r %%%% (j + 1))%%(args_2)s
    feed(lambda: None, rest)
    """

FEEDS = {
    # the round takes the block's first call alone; the worker queues the
    # other three while the round runs it
    "rest queued meanwhile": (True, """
    on_gui(c, %(setter)r %% 1, hold)
    def rest():
        for j in range(1, 4):
            getattr(c, %(setter)r %% (j + 1))%(args_1)s
    feed(lambda: getattr(c, %(setter)r %% 1)%(args_first)s, rest)
    """),
    # the round takes the whole block; its 50 ms end inside the first call
    "round out of time": (False, """
    def past_the_round():
        t = time.monotonic()
        while time.monotonic() - t < 0.051:
            pass
    on_gui(c, %(setter)r %% 1, past_the_round)
    th = threading.Thread(target=lambda: block(c, 1), daemon=True)
    th.start()
    th.join(60)  # queued whole before a round runs
    """),
    "newer block's first calls while one is pending": (True, NEWER_PENDING % ""),
    # the same, the GUI thread looking only 0.15 s after the newer block's
    # first calls (a slow machine): the block's wait begins when a round
    # first leaves it
    "newer block's first calls while one is pending, looked at late": (True, NEWER_PENDING % "time.sleep(0.15)"),
    # block 1 shown; the first call of block 2 comes while a round runs
    # another control's call, the rest only once the next round, running
    # that control's next call, has begun: that round leaves the block's
    # first call waiting for its rest
    "newer block's rest after a round": (True, """
    th = threading.Thread(target=lambda: block(c, 1), daemon=True)
    th.start()
    th.join(60)
    loop_until(lambda: core.pending() == 0 and pictures and pictures[-1] == (1, 1, 1, 1), 30)
    s, go, queued = Sink(), threading.Event(), threading.Event()
    def release():
        go.set()
        queued.wait(HOLD)
    on_gui(s, "show", lambda: release() if s.got else hold())
    def later_rest():
        go.wait(60)
        for j in range(1, 4):
            getattr(c, %(setter)r %% (j + 1))%(args_2)s
        queued.set()
    threading.Thread(target=later_rest, daemon=True).start()
    def rest():
        getattr(c, %(setter)r %% 1)%(args_2_first)s
        s.show(1)
    feed(lambda: s.show(0), rest)
    """),
    # the round takes the whole block; the first two calls take 60 ms each,
    # so the round's 100 ms hard end comes after the second (after the first
    # on a machine slow enough): the rest runs in a later round, after an
    # event the first call posted
    "round cut at its hard end": (False, """
    log = []
    def spin(j):
        def before():
            log.append(j)
            if j == 1:
                note = lambda: log.append("events")
                win.after(0, note) if TOOLKIT == "tk" else QTimer.singleShot(0, note)
            t = time.monotonic()
            while j <= 2 and time.monotonic() - t < 0.06:
                pass
        return before
    for j in range(4):
        on_gui(c, %(setter)r %% (j + 1), spin(j + 1))
    th = threading.Thread(target=lambda: block(c, 1), daemon=True)
    th.start()
    th.join(60)  # queued whole before a round runs
    loop_until(lambda: len(log) >= 5, 30)
    print("log", log)
    """),
}


@pytest.mark.parametrize("toolkit", ["tk", "qt"])
@pytest.mark.parametrize("chart", sorted(CHARTS))
@pytest.mark.parametrize("feed", sorted(FEEDS))
def test_a_block_a_round_took_in_part_is_shown_whole(snippet, toolkit, chart, feed):
    make, setter, args, shown = CHARTS[chart]
    holds, body = FEEDS[feed]
    out = run(snippet, toolkit, (WATCH + body + """
    last = (2,) * 4 if %(feed)r.startswith("newer") else (1,) * 4
    loop_until(lambda: core.pending() == 0 and pictures and pictures[-1] == last, 30)
    print("held", held)
    print("pictures", pictures)
    """) % {"make": make, "setter": setter, "args": args, "shown": shown, "args_1": args.replace("k, j", "1, j"),
           "args_2": args.replace("k, j", "2, j"), "args_2_first": args.replace("k, j", "2, 0"), "args_first": args.replace("k, j", "1, 0"), "feed": feed})
    assert ("held [True]" in out) == holds, out  # the round was held there
    if feed == "round cut at its hard end":
        log = eval(next(s for s in out.splitlines() if s.startswith("log ")).split(" ", 1)[1])
        assert [j for j in log if j != "events"] == [1, 2, 3, 4] and log.index("events") in (1, 2), out
    line = next(s for s in out.splitlines() if s.startswith("pictures"))
    pictures = eval(line.split("pictures ", 1)[1])
    assert pictures and pictures[-1] == ((2,) * 4 if "newer" in feed else (1,) * 4), out
    assert all(len(set(p)) == 1 for p in pictures), out  # no picture mixes blocks
