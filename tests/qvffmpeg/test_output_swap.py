"""An existing output is never removed before ffmpeg has run: ffmpeg writes a
new name beside it, which replaces it only when ffmpeg succeeded.  So the
inputs the same-file check cannot see (filter scripts, playlists, escaped
filter texts, globs) are whole when ffmpeg reads them, and a failed run
leaves every file as it was."""
import hashlib
import json
import os
import re
import sys

import pytest

import vexa.qvffmpeg as qf

from tests.helpers import lavfi

F = qf.QvffmpegFilter("ffmpeg511")

# Real ffmpeg behind a recorder: the hashes of the folder's files when it
# starts, then its exit status.
WRAPPER = """#!%s
import hashlib, json, os, subprocess, sys
def state():
    return {n: hashlib.sha256(open(n, "rb").read()).hexdigest() for n in os.listdir(".")
            if os.path.isfile(n) and n != "log.jsonl"}
start = state()
rc = subprocess.run(["/usr/bin/ffmpeg", "-v", "error"] + sys.argv[1:], stdin=subprocess.DEVNULL).returncode
with open("log.jsonl", "a") as f:
    f.write(json.dumps({"start": start, "rc": rc, "argv": sys.argv[1:]}) + "\\n")
sys.exit(rc)
""" % sys.executable


def digests(folder):
    return {p.name: hashlib.sha256(p.read_bytes()).hexdigest() for p in folder.iterdir()
            if p.is_file() and p.name != "log.jsonl"}


@pytest.fixture
def media(tmp_path, monkeypatch):
    tools = tmp_path / "ffmpeg511"
    tools.mkdir()
    (tools / "ffmpeg").write_text(WRAPPER)
    (tools / "ffmpeg").chmod(0o755)
    monkeypatch.chdir(tmp_path)
    lavfi(tmp_path / "in.wav", "sine=frequency=440:sample_rate=8000:duration=3")
    lavfi(tmp_path / "x.wav", "sine=frequency=220:sample_rate=8000:duration=1")
    lavfi(tmp_path / "in.ts", "sine=frequency=440:sample_rate=8000:duration=3", "-c:a", "mp2")
    lavfi(tmp_path / "in1.png", "testsrc=size=32x32:duration=1", "-frames:v", "1")
    (tmp_path / "f.txt").write_text("amovie=in.wav")
    (tmp_path / "l.m3u8").write_text("#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3,\nin.ts\n#EXT-X-ENDLIST\n")
    (tmp_path / "my").write_text("mine")
    (tmp_path / "song.wav").write_text("a song")
    return tmp_path


def last_run(folder):
    return json.loads((folder / "log.jsonl").read_text().splitlines()[-1])


# (mfile, order, mfile1, the inputs that are outputs too): routes the check
# does not follow.
UNSEEN = [
    ("x.wav", "-filter_complex_script f.txt", "in.wav", ["in.wav"]),
    ("l.m3u8", "", "in.ts", ["in.ts"]),
    ("x.wav", r"-filter_complex amovie=in\.wav", "in.wav", ["in.wav"]),
    ("x.wav", "-pattern_type glob -i in*.png", "in1.png", ["in1.png"]),
]


@pytest.mark.parametrize("mfile, order, out, inputs", UNSEEN)
def test_inputs_are_whole_when_ffmpeg_reads_them(media, mfile, order, out, inputs):
    before = digests(media)
    F.doFfmpeg(mfile, order, out)
    run = last_run(media)
    for name in inputs:
        assert run["start"][name] == before[name], name  # there, unchanged, when ffmpeg started
    after = digests(media)
    assert not [n for n in after if n.startswith(".vexa-")]
    if run["rc"] != 0:
        assert after == before
    else:  # the new file took the output's name; the other files are as they were
        assert {n: h for n, h in after.items() if n not in inputs} == {n: h for n, h in before.items()
                                                                        if n not in inputs}


def test_output_replaced_only_after_success(media):
    (media / "sub").mkdir()
    (media / "sub" / "o.wav").write_text("old")
    F.doFfmpeg("in.wav", "-c:a nosuchcodec", "sub/o.wav")
    assert last_run(media)["rc"] != 0
    assert os.listdir(media / "sub") == ["o.wav"] and (media / "sub" / "o.wav").read_text() == "old"
    # The new file is in a private folder in the output's folder, with its name.
    written = last_run(media)["argv"][-1]
    assert re.fullmatch(re.escape(str(media / "sub")) + r"/\.vexa-[0-9a-f]{16}/o\.wav", written)
    F.doFfmpeg("in.wav", "", "file:sub/o.wav")
    assert last_run(media)["argv"][-1].startswith("file:%s/.vexa-" % (media / "sub"))
    assert os.listdir(media / "sub") == ["o.wav"] and (media / "sub" / "o.wav").read_bytes()[:4] == b"RIFF"
    # ffmpeg succeeded and wrote nothing there: the old output goes, as before.
    (media / "o.wav").write_text("old")
    F.doFfmpeg("in.wav", "-f null", "o.wav")
    assert last_run(media)["rc"] == 0 and not (media / "o.wav").exists()


# A number in a name ffmpeg writes as one file ("take%2d.wav"): an existing
# output of that name is converted, as any other (ffmpeg itself would not
# overwrite it); a name that makes a sequence writes its numbered files.
NUMBERED = [("doFfmpeg", "", "take%2d.wav"), ("doFfmpegbat", "", "take%2d.wav"), ("doFfmpeg", "-f wav", "take%2d.x")]


@pytest.mark.parametrize("call, order, out", NUMBERED)
def test_an_existing_output_with_a_number_in_its_name_is_converted(media, call, order, out):
    up = "../" if call.endswith("bat") else ""  # the batch commands run in ffmpeg511
    (media / out).write_text("old")
    getattr(F, call)(up + "in.wav", order, up + out)
    assert last_run(media / "ffmpeg511" if up else media)["rc"] == 0
    assert (media / out).read_bytes()[:4] == b"RIFF"
    assert not [n for n in os.listdir(media) if n.startswith((".vexa-", "take0", "take1"))]


def test_a_sequence_name_writes_its_numbered_files(media):
    (media / "img%02d.png").write_text("old")  # ffmpeg never reads this name as a file
    F.doFfmpegImage("in1.png", "", "img%02d.png")
    assert (media / "img01.png").read_bytes()[:4] == b"\x89PNG" and (media / "img%02d.png").read_text() == "old"


def test_outputs_that_are_no_plain_files(fake):
    # An image sequence name is passed as it stands; a folder is refused
    # before ffmpeg runs.
    (fake.root / "o%d.png").write_text("kept")
    F.doFfmpeg("m", "", "o%d.png")
    assert fake.calls(1)[0][1][-1] == "o%d.png" and (fake.root / "o%d.png").read_text() == "kept"
    (fake.root / "d.mp4").mkdir()
    with pytest.raises(IsADirectoryError):
        F.doFfmpeg("m", "", "d.mp4")
    assert (fake.root / "d.mp4").is_dir() and len(fake.settled()) == 1
    # An output in a missing folder: refused before ffmpeg runs.
    with pytest.raises(FileNotFoundError):
        F.doFfmpeg("m", "", "no such folder/o.mp4")
    assert len(fake.settled()) == 1
    # A protocol URL is no file: passed as it stands ("file:" names a file).
    F.doFfmpeg("m", "", "pipe:1")
    assert fake.calls(2)[1][1][-1] == "pipe:1"


@pytest.mark.parametrize("export", [
    lambda media, order, out: F.doFfmpegImage("in1.png", order, out),
    lambda media, order, out: F.doImagebat(str(media / "in1.png"), order, str(media / out)),
], ids=["doFfmpegImage", "doImagebat"])
def test_image_export_replaces_an_existing_image(media, export):
    # ffmpeg cannot ask about the existing file: the new image replaces it
    # once ffmpeg has succeeded, and a failed export keeps it.
    (media / "shot.png").write_text("old")
    export(media, "-c:v nosuchcodec", "shot.png")
    assert (media / "shot.png").read_text() == "old"
    export(media, "", "shot.png")
    assert (media / "shot.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    assert not [n for n in os.listdir(media) if n.startswith(".vexa-")]
