"""Sound from several threads at once: players of both modules on four
threads and recorders made and run on two more, into a PulseAudio null sink.
Each run is a child process; PortAudio's start-up and shut-down racing each
other used to abort or crash it."""

CHILD = """
import threading
import numpy as np
import vexa.vexaAudio as qa
import vexa.vexaDSP as dsp
import vexa.vexaSimpleAudio as ply

x = 0.3 * np.sin(2 * np.pi * 440 * np.arange(400) / 8000)
errors = []
def player(i):
    try:
        for k in range(6):
            (ply.play if (i + k) % 2 else dsp.playSound)(1, 8000, x, 0)
            if k % 3 == 2:
                ply.sd.wait()
    except Exception as e:
        errors.append(repr(e))
def recorder():
    try:
        for _ in range(3):
            r = qa.recordThread(8000, 400, 0.1, lambda: None)
            r.start()
            r.join()
            assert r.st == 1
    except Exception as e:
        errors.append(repr(e))
ts = [threading.Thread(target=player, args=(i,)) for i in range(4)]
ts += [threading.Thread(target=recorder) for _ in range(2)]
for t in ts:
    t.start()
for t in ts:
    t.join()
ply.sd.wait()
print("errors", errors)
"""


def test_four_players_and_two_recorders_on_threads_survive(null_sink, snippet):
    for _ in range(3):
        rc, out, err = snippet(CHILD, env=null_sink, timeout=120)
        assert rc == 0, err[-2000:]
        assert out.split("\n")[0] == "errors []"


def test_one_pyaudio_serves_every_play(null_sink, snippet):
    rc, out, err = snippet("""
        import numpy as np
        import vexa.vexaSimpleAudio as ply
        x = np.zeros(80)
        ply.play(1, 8000, x, 1)
        first = ply.sd._pa
        for _ in range(3):
            ply.play(1, 8000, x, 0)
        ply.sd.wait()
        print(ply.sd._pa is first, ply.sd._stream)
    """, env=null_sink)
    assert rc == 0, err
    assert out.split() == ["True", "None"]
