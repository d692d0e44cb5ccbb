"""A long page renders in slices with turns of the event loop between them:
its window closes when asked, events and timers are served meanwhile, and
the result is the one a single feed of the whole page gives."""
import gc
import time
import tkinter as tk

import pytest

from .conftest import text_of

PAGE = "".join('<p>Paragraph %d: signal <b>spectrum %d</b> and <i>filter</i>, see '
               '<a href="http://x.org/%d">link</a> <span style="color: #336699">wave</span>.</p>\n'
               % (i, i, i) for i in range(3000))


def toplevels(root):
    return [w for w in root.winfo_children() if isinstance(w, tk.Toplevel)]


# The page's promise: about every 40 ms of work the loop gets a turn, so the
# application answers within about 0.1 s.  Work is the GUI thread's own time
# less the collector's (a pause any Python code gets): on a busy machine the
# wall clock also counts the time other processes held the cores, which no
# rendering can promise.  The bound holds on a machine three times slower
# (cores shared with busy processes make the same work take longer); an
# unsliced page takes 1 s and more.
WORK_BOUND = 0.3


@pytest.fixture
def work_clock():
    """The GUI thread's time spent outside the cyclic collector."""
    collected = [0.0, None]

    def collector(phase, info):
        if phase == "start":
            collected[1] = time.thread_time()
        elif collected[1] is not None:
            collected[0] += time.thread_time() - collected[1]

    gc.callbacks.append(collector)
    yield lambda: time.thread_time() - collected[0]
    gc.callbacks.remove(collector)


@pytest.mark.parametrize("ms", [0, 200, 2000])
def test_help_window_closes_while_its_page_renders(Q, tk_root, capfd, work_clock, ms):
    before = set(toplevels(tk_root))
    turns = []  # (wall, work) at each turn of the loop
    times = {}

    def now():
        return time.perf_counter(), work_clock()

    def tick():
        turns.append(now())
        times["tick"] = tk_root.after(5, tick)

    def close():
        times["closed"] = now()
        for top in set(toplevels(tk_root)) - before:
            top.destroy()

    guard = tk_root.after(60000, tk_root.quit)  # a loop run on a closed window would never end
    turns.append(now())
    times["tick"] = tk_root.after(5, tick)
    tk_root.after(ms, close)
    due = turns[0][0] + ms / 1000
    try:
        assert Q.htmlTopWindow("Help", 500, 400, PAGE) == 1
    finally:
        tk_root.after_cancel(guard)
        tk_root.after_cancel(times["tick"])
    turns.append(now())  # the call's end closes the last slice
    assert "closed" in times and set(toplevels(tk_root)) == before
    # no slice of the render, its last included, held the loop beyond its bound
    work = [b[1] - a[1] for a, b in zip(turns, turns[1:])]
    assert max(work) < WORK_BOUND, sorted(work)[-5:]
    # the close was served at the first turn after it was due, and the call ended with it
    last_before = max(t[1] for t in turns if t[0] <= due)
    assert times["closed"][1] - last_before < 2 * WORK_BOUND
    assert turns[-1][1] - times["closed"][1] < WORK_BOUND
    tk_root.update()
    err = capfd.readouterr().err
    assert "Error" not in err and "Exception" not in err and "Traceback" not in err, err


def plain_render(Q, w, html):
    """The renderer's steps with the page parsed by one feed."""
    class WholeFeed(Q.HTMLTextParser):
        def feed(self, data):
            self.page = getattr(self, "page", "") + data

        def close(self):
            super().feed(self.page)
            super().close()

    p = WholeFeed()
    p.w_set_html(w, html, strip=True)
    return p


def runs(w):
    return [(t, [str(i) for i in w.tag_ranges(t)], w.tag_cget(t, "foreground"), w.tag_cget(t, "justify"))
            for t in w.tag_names() if t != "sel"]


def test_a_sliced_rendering_equals_one_feed_of_the_page_despite_clicks_and_typing(Q, tk_root, win):
    label = Q.HTMLLabel(win, width=80, height=20)
    label.pack()
    ref = tk.Text(win, background=label.cget("background"))
    tk_root.update()
    ticks, rendering = [], [True]

    def meddle():
        """A user clicks into the text and types while it renders."""
        ticks.append(time.perf_counter())
        label.mark_set("insert", "1.0")
        label.focus_force()
        label.event_generate("<KeyPress>", keysym="x")
        if rendering:
            tk_root.after(5, meddle)

    tk_root.after(0, meddle)
    t0 = time.perf_counter()
    label.set_html(PAGE)
    t1 = time.perf_counter()
    rendering.clear()
    assert sum(t0 < t < t1 for t in ticks) >= 3  # served while it rendered
    plain = plain_render(Q, ref, PAGE)
    assert text_of(label) == text_of(ref)
    assert runs(label) == runs(ref)
    assert label.html_parser._w_tags == plain._w_tags  # the fonts and options of every run
    assert label.cget("state") == "disabled"
    assert len(label.html_parser.hlink_slots) == 3000


def test_a_page_set_during_a_turn_takes_the_widgets_place(Q, tk_root, win, capfd):
    w = Q.HTMLText(win, width=80, height=20)
    w.pack()
    tk_root.update()
    tk_root.after(100, lambda: w.set_html("<b>short</b> page"))
    assert w.set_html(PAGE) is None
    assert text_of(w) == "short page" and w.cget("state") == "normal"
    assert w.html_parser._w_tags and not hasattr(w.html_parser, "_w")
    w.set_html("<i>next</i>")  # the parser works as a fresh one
    assert text_of(w) == "next"
    assert "Error" not in capfd.readouterr().err
