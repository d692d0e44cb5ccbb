"""What ffmpeg reads and writes: a file a command writes is never one it also
reads, however it is spelt (prefixes, option text, lists), names are taken in
the folder ffmpeg runs in, the existing output is replaced only when no input
is that file, and programs are looked up only in absolute PATH folders."""
import hashlib
import os
import threading

import pytest

import vexa.qvffmpeg as qf

from tests.helpers import lavfi, wait_until

F = qf.QvffmpegFilter("ffmpeg511")
Q = qf.Qvffmpeg("ffmpeg511")


def writer_calls(mfile, order, out, batch=False):
    """Every ffmpeg command that writes a file, with the output out."""
    if batch:
        return [lambda: F.doFfmpegbat(mfile, order, out), lambda: F.doImagebat(mfile, order, out)]
    return [lambda: F.doFfmpeg(mfile, order, out), lambda: F.doFfmpegImage(mfile, order, out),
            lambda: F.checkShake(mfile, out, 5), lambda: F.Sharpen(mfile, out, 1, 0),
            lambda: Q.getWavFile(mfile, out)]


# (output spelling of in.wav, how in.wav is made an input: "mfile" or "order")
SPELLINGS = ["file:in.wav", "file:./in.wav", "./in.wav", "async:file:in.wav", "link.wav", "hard.wav",
             "file:hard.wav"]


@pytest.mark.parametrize("batch", [False, True])
@pytest.mark.parametrize("out", SPELLINGS)
def test_an_output_that_is_the_input_is_refused(fake, out, batch):
    where = fake.folder if batch else fake.root  # the folder ffmpeg runs in
    (where / "in.wav").write_text("keep")
    (where / "link.wav").symlink_to("in.wav")
    os.link(where / "in.wav", where / "hard.wav")
    for call in writer_calls("in.wav", "-y", out, batch):
        with pytest.raises(ValueError, match="the output file is the input file"):
            call()
    # The input in the option text.
    for call in writer_calls("m", "-y -i in.wav", out, batch)[:2]:
        with pytest.raises(ValueError, match="the output file is the input file"):
            call()
    assert (where / "in.wav").read_text() == "keep" and (where / "link.wav").is_symlink()
    assert (where / "hard.wav").exists()
    assert fake.settled() == []


@pytest.mark.parametrize("order", ["-y -vn -sn -nostdin -hide_banner -c:a pcm_s16le file:in.wav",
                                   "-y -re -map 0 ./in.wav", "-progress file:in.wav", "-vstats_file in.wav"])
def test_outputs_in_the_option_text_are_seen(fake, order):
    (fake.root / "in.wav").write_text("keep")
    for call in writer_calls("in.wav", order, "o.wav")[:2]:
        with pytest.raises(ValueError, match="in.wav"):
            call()
    assert (fake.root / "in.wav").read_text() == "keep" and fake.settled() == []


def test_image_sequences_stand_for_their_files(fake):
    for name in ("img007.png", "img%1.png", "x.png"):
        (fake.root / name).write_text("keep")
    refused = [("img007.png", "-y", "img%03d.png"), ("img007.png", "-y", "file:./img%d.png"),
               ("img%03d.png", "-y", "img007.png"), ("x.png", "-y -i img%d.png", "./img007.png")]
    for mfile, order, out in refused:
        for call in writer_calls(mfile, order, out)[:2]:
            with pytest.raises(ValueError):
                call()
    assert fake.settled() == []
    F.doFfmpegImage("x.png", "-y", "img%03d.jpg")  # no file of that sequence is read
    F.doFfmpegImage("img%03d.png", "-y", "img%1.png")  # "%1." is no number: a name as it stands
    assert len(fake.calls(2)) == 2
    assert all((fake.root / n).read_text() == "keep" for n in ("img007.png", "img%1.png", "x.png"))


def make_lists(d):
    """Inputs that name b.wav inside a list: (mfile, order) pairs."""
    (d / "sub").mkdir()
    (d / "demuxer.txt").write_text("# parts\nfile 'a.wav'\n  file b.wav\n")
    (d / "sub" / "auto.txt").write_text("ffconcat version 1.0\r\nfile '../b.wav'\r\n")
    (d / "sub" / "quoted.txt").write_text("ffconcat version 1.0\nfile 'x'\\''y.wav'\nfile ..\\/b.wav\n")
    (d / "lines.txt").write_text("a.wav\nfile:b.wav\n")
    (d / "nested.txt").write_text("ffconcat version 1.0\nfile concatf:lines.txt\n")
    (d / "loop.txt").write_text("ffconcat version 1.0\nfile loop.txt\nfile sub/auto.txt\n")
    return [("m", "-f concat -safe 0 -i demuxer.txt"), ("sub/auto.txt", ""), ("m", "-i sub/quoted.txt"),
            ("concatf:lines.txt", ""), ("concat:a.wav|concatf:lines.txt", ""), ("nested.txt", ""),
            ("loop.txt", ""), ("m", "-i b.wav -filter_complex amix"), ("m", "-i file:./b.wav"),
            ("m", "-vf movie=b.wav,scale=2:2"), ("m", "-attach b.wav")]


@pytest.mark.parametrize("batch", [False, True])
def test_an_existing_output_that_an_input_names_stays(fake, batch):
    where = fake.folder if batch else fake.root
    convert = F.doFfmpegbat if batch else F.doFfmpeg
    for mfile, order in make_lists(where):
        (where / "b.wav").write_text("keep")
        with pytest.raises(ValueError, match="b.wav"):
            convert(mfile, order, "b.wav")
        assert (where / "b.wav").read_text() == "keep", (mfile, order)
    assert fake.settled() == []


def test_outputs_that_are_other_files_are_replaced(fake):
    d = fake.root
    for name in ("a.wav", "o.wav", "p.wav", "q.wav", "r.wav", "a.srt"):
        (d / name).write_text(name)
    (fake.folder / "o.wav").write_text("tool folder")
    lists = make_lists(d)
    # An output named like an input of another folder, or beside the inputs.
    F.doFfmpeg("ffmpeg511/o.wav", "", "o.wav")
    F.doFfmpeg("a.wav", "", "file:p.wav")  # the file ffmpeg would ask about
    F.doFfmpeg("a.wav", "-i a.wav -vf subtitles=a.srt -i a.srt", "q.wav")
    F.doFfmpeg(lists[3][0], "", "r.wav")
    for name in ("o.wav", "p.wav", "q.wav", "r.wav"):
        assert not (d / name).exists(), name
    assert (fake.folder / "o.wav").read_text() == "tool folder" and (d / "a.wav").exists()
    assert len(fake.calls(4)) == 4


def test_batch_commands_take_names_in_their_folder(fake):
    (fake.root / "o.wav").write_text("working folder")
    (fake.folder / "o.wav").write_text("old output")
    F.doFfmpegbat("m", "", "o.wav")
    assert (fake.root / "o.wav").read_text() == "working folder"  # ffmpeg never writes it
    assert not (fake.folder / "o.wav").exists()
    assert fake.calls(1)[0][2] == str(fake.folder)
    # The tool folder's input, spelt another way as the output.
    (fake.folder / "a.wav").write_text("keep")
    for call in (lambda: F.doFfmpegbat("a.wav", "-y", "./a.wav"), lambda: F.doImagebat("a.wav", "-y", "./a.wav"),
                 lambda: F.doFfmpegbat("o.wav", "-i file:a.wav", "a.wav")):
        with pytest.raises(ValueError, match="a.wav"):
            call()
    assert (fake.folder / "a.wav").read_text() == "keep" and len(fake.calls()) == 1


def test_a_list_too_long_to_check_is_refused(fake):
    with open(fake.root / "big.txt", "w") as f:
        f.write("ffconcat version 1.0\n")
        f.write(("file a.wav\n" * 100000) * 68)
    (fake.root / "o.wav").write_text("keep")
    with pytest.raises(ValueError, match="big.txt"):
        F.doFfmpeg("big.txt", "", "o.wav")
    assert (fake.root / "o.wav").read_text() == "keep" and fake.settled() == []


HOSTILE_LIST = """
import os
import vexa.qvffmpeg as qf
os.chdir(%r)
with open("list.txt", "w") as f:
    f.write("ffconcat version 1.0\\nfile '" + ":" * 2000000 + "'\\nfile " + "|" * 2000000 + "\\nfile o.wav\\n")
open("o.wav", "w").write("keep")
try:
    qf.QvffmpegFilter("nowhere").doFfmpeg("list.txt", "", "o.wav")
except ValueError as e:
    print("refused", open("o.wav").read())
"""


# A chain of 30,000 lists, each naming the next, the last the output.
CHAIN = """
import os
import vexa.qvffmpeg as qf
os.chdir(%r)
n = 30000
for k in range(n):
    with open("l%%d.txt" %% k, "w") as f:
        f.write("ffconcat version 1.0\\nfile l%%d.txt\\n" %% (k + 1) if k + 1 < n else "ffconcat version 1.0\\nfile o.wav\\n")
open("o.wav", "w").write("keep")
try:
    qf.QvffmpegFilter("nowhere").doFfmpeg("l0.txt", "", "o.wav")
except ValueError as e:
    print("refused", open("o.wav").read())
"""


@pytest.mark.parametrize("code", [HOSTILE_LIST, CHAIN], ids=["hostile", "chain"])
def test_a_hostile_list_is_checked_without_hanging(snippet, tmp_path, code):
    rc, out, err = snippet(code % str(tmp_path))
    assert rc == 0 and out.split() == ["refused", "keep"], err[-2000:]


def digest(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def test_real_ffmpeg_keeps_its_input(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)  # no ffmpeg511: Debian's ffmpeg
    src = lavfi(tmp_path / "in.wav", "sine=frequency=440:sample_rate=8000:duration=3")
    before = digest(src)
    (tmp_path / "list.txt").write_text("ffconcat version 1.0\nfile in.wav\n")
    for call in (lambda: F.doFfmpeg("in.wav", "-y", "file:in.wav"),
                 lambda: F.doFfmpegImage("in.wav", "-y -f wav", "file:in.wav"),
                 lambda: F.doFfmpeg("list.txt", "", "in.wav"),
                 lambda: F.doFfmpeg("x.wav", "-i in.wav", "in.wav")):
        with pytest.raises(ValueError):
            call()
        assert digest(src) == before
    F.doFfmpeg("list.txt", "-f wav", "out.wav")  # a list of other files converts
    assert (tmp_path / "out.wav").stat().st_size > 40000 and digest(src) == before


LOGGER = '#!/bin/sh\necho "%s $(basename "$0") $*" >> "%s"\n'


def programs(folder, tag, log, names=("ffmpeg", "ffplay", "ffprobe")):
    folder.mkdir(exist_ok=True)
    for name in names:
        (folder / name).write_text(LOGGER % (tag, log))
        (folder / name).chmod(0o755)


@pytest.mark.parametrize("path", ["", ".", "rel", "::", ":{bin}", ".:{bin}", "rel:{bin}", "{bin}:"])
def test_path_search_skips_empty_and_relative_entries(tmp_path, monkeypatch, path):
    work, bin_dir, log = tmp_path / "work", tmp_path / "bin", tmp_path / "log"
    programs(work, "planted", log)
    programs(work / "rel", "planted", log)
    programs(bin_dir, "path", log)
    monkeypatch.chdir(work)  # no ffmpeg511 here
    monkeypatch.setenv("PATH", path.format(bin=bin_dir))
    f = qf.QvffmpegFilter("nowhere")
    runs = [lambda: f.doFfmpeg("a", "", "b"), lambda: f.doFfplay("a", ""), lambda: f.doFfmpegImage("a", "", "c"),
            lambda: f.doFfmpegInfo("a"), lambda: f.doFfplaybat("a", ""), lambda: qf.load_audio("ffmpeg", "a")]
    starts = [lambda: f.doFfplayX("a", ""), lambda: qf.Qvffmpeg("nowhere").playVideo("a")]
    found = str(bin_dir) in path.format(bin=bin_dir)
    for run in runs:
        if found:
            run()
        else:
            with pytest.raises(FileNotFoundError):
                run()
    failed = []  # a program that cannot start fails on its own thread
    monkeypatch.setattr(threading, "excepthook", lambda args: failed.append(args.exc_type))
    for start in starts:
        start()
    if found:
        assert wait_until(lambda: log.exists() and len(log.read_text().splitlines()) == len(runs) + len(starts))
    else:
        assert wait_until(lambda: len(failed) == len(starts)) and set(failed) == {FileNotFoundError}
    lines = log.read_text().splitlines() if log.exists() else []
    assert all(line.startswith("path ") for line in lines), lines


def test_librosa_stand_in_never_runs_the_working_folders_ffprobe(tmp_path, monkeypatch):
    import vexa._librosa as lr

    clip = lavfi(tmp_path / "clip.mp4", "sine=frequency=440:sample_rate=8000:duration=1", "-c:a", "aac")
    work, bin_dir, log = tmp_path / "work", tmp_path / "bin", tmp_path / "log"
    programs(work, "planted", log)
    bin_dir.mkdir()
    for name in ("ffmpeg", "ffprobe"):
        (bin_dir / name).symlink_to("/usr/bin/" + name)
    monkeypatch.chdir(work)
    monkeypatch.setenv("PATH", ".:" + str(bin_dir))
    y, rate = lr.load(str(clip), sr=None)
    assert rate == 8000 and abs(len(y) - 8000) < 2048
    assert not log.exists()


@pytest.mark.parametrize("batch", [False, True])
@pytest.mark.parametrize("mfile, out", [
    ("plain.wav", "copy of plain.wav"), ("plain.wav", "plain.wav copy.mp3"), ("plain.wav", "plain.wav,2.mp3"),
    ("copy of plain.wav", "plain.wav"), ("file:plain.wav copy.wav", "plain.wav"),
])
def test_names_that_contain_another_name_are_other_files(fake, mfile, out, batch):
    where = fake.folder if batch else fake.root
    for name in ("plain.wav", "copy of plain.wav", "plain.wav copy.mp3", "plain.wav,2.mp3", "plain.wav copy.wav"):
        (where / name).write_text("keep " + name)
    convert = F.doFfmpegbat if batch else F.doFfmpeg
    convert(mfile, "", out)  # the fake writes nothing: the output goes, the input stays
    assert len(fake.calls()) == 1 and not (where / out).exists()
    assert (where / mfile.replace("file:", "")).read_text() == "keep " + mfile.replace("file:", "")


def test_a_name_in_a_filter_text_is_still_seen(fake):
    (fake.root / "plain.wav").write_text("keep")
    with pytest.raises(ValueError, match="plain.wav"):
        F.doFfmpeg("m.wav", "-filter_complex amovie=plain.wav[a]", "plain.wav")
    with pytest.raises(ValueError, match="plain.wav"):
        F.doFfmpeg("m.wav", "-f lavfi -i amovie=plain.wav", "plain.wav")
    assert (fake.root / "plain.wav").read_text() == "keep" and fake.settled() == []
