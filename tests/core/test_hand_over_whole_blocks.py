"""A worker's block of calls into one chart is shown whole: when a round
took only the first call of a block (the worker queued the rest while the
round ran it), or when the round's time ends inside the block, the chart's
next picture also holds the rest, so no picture shows panels or traces of
different blocks.  Tk and Qt, QvSubPlot's four panels and QvMonitor's four
traces, each case in a child process."""
import pytest

from tests.core.test_hand_over_never_waits import BLOCKS, CHARTS, run

# Block 0 shown on c, then every picture of c recorded as the block each
# panel or trace holds (-1: neither block); the feed follows.
WATCH = BLOCKS + """
    def held_now(c):
        return [np.array(y, dtype=float) for y in %(shown)s]
    looks = []  # per block: what each panel or trace holds
    for k in range(2):
        block(twin, k)
        looks.append(held_now(twin))
    def blocks():
        return tuple(next((k for k in range(2) if np.array_equal(y, looks[k][j])), -1)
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

FEEDS = {
    # the round takes the block's first call alone; the worker queues the
    # other three while the round runs it
    "rest queued meanwhile": """
    on_gui(c, %(setter)r %% 1, hold)
    def rest():
        for j in range(1, 4):
            getattr(c, %(setter)r %% (j + 1))%(args_1)s
    feed(lambda: getattr(c, %(setter)r %% 1)%(args_first)s, rest)
    """,
    # the round takes the whole block; its 50 ms end inside the first call
    "round out of time": """
    def past_the_round():
        t = time.monotonic()
        while time.monotonic() - t < 0.051:
            pass
    on_gui(c, %(setter)r %% 1, past_the_round)
    th = threading.Thread(target=lambda: block(c, 1), daemon=True)
    th.start()
    th.join(60)  # queued whole before a round runs
    """,
}


@pytest.mark.parametrize("toolkit", ["tk", "qt"])
@pytest.mark.parametrize("chart", sorted(CHARTS))
@pytest.mark.parametrize("feed", sorted(FEEDS))
def test_a_block_a_round_took_in_part_is_shown_whole(snippet, toolkit, chart, feed):
    make, setter, args, shown = CHARTS[chart]
    out = run(snippet, toolkit, (WATCH + FEEDS[feed] + """
    loop_until(lambda: core.pending() == 0 and pictures and pictures[-1] == (1, 1, 1, 1), 30)
    print("held", held)
    print("pictures", pictures)
    """) % {"make": make, "setter": setter, "args": args, "shown": shown,
           "args_1": args.replace("k, j", "1, j"), "args_first": args.replace("k, j", "1, 0")})
    assert ("held [True]" in out) == (feed == "rest queued meanwhile"), out  # the round was held there
    line = next(s for s in out.splitlines() if s.startswith("pictures"))
    pictures = eval(line.split("pictures ", 1)[1])
    assert pictures and pictures[-1] == (1, 1, 1, 1), out
    assert all(len(set(p)) == 1 for p in pictures), out  # no picture mixes blocks
