"""Every Qvffmpeg/QvffmpegFilter command against the fake programs: the
argument lists are the command texts, option texts split on blanks and each
file name one argument; no shell sees a name, and the working folder never
changes."""
import os
import re

import pytest

import vexa.qvffmpeg as qf

from tests.helpers import lavfi

Q = qf.Qvffmpeg("ffmpeg511")
F = qf.QvffmpegFilter("ffmpeg511")
MPEG4 = " -vcodec mpeg4  -q:v 1 "
BATCH = "batch"  # runs in <tmp>/ffmpeg511


def named(arg):
    """An argument naming an output ffmpeg writes in a private folder
    (".../.vexa-<hex>/o", "file:.../.vexa-<hex>/o") spelt by its file name."""
    return re.sub(r"^(file:)?/.*/\.vexa-[0-9a-f]{16}/", r"\1", arg)


# (call, [(program, text after the program, where it runs)], ...)
TABLE = [
    (lambda: Q.playVideo("m"), [("ffplay", "m", "")]),
    (lambda: Q.playVideoX("m", 480.7, 320, 1), [("ffplay", "-an -x 480 -y 320 m", "")]),
    (lambda: Q.playVideoX("m", 480, 320.9, 0), [("ffplay", "-x 480 -y 320 m", "")]),
    (lambda: Q.playVideoX("m", 480, 320, True), [("ffplay", "-an -x 480 -y 320 m", "")]),
    (lambda: Q.getWavFile("i", "o"), [("ffmpeg", "-i i -f WAV -vn o", "")]),
    (lambda: F.doFfplay("m", ""), [("ffplay", "m ", "")]),
    (lambda: F.doFfplayX("m", "-an"), [("ffplay", "m -an", "")]),
    (lambda: F.doFfplayTwo("m", "n"), [("ffplay", "m", ""), ("ffplay", "n", "")]),
    (lambda: F.doFfmpeg("m", "-vf x", "o"), [("ffmpeg", "-i m -vf x" + MPEG4 + "o", "")]),
    (lambda: F.doFfmpegImage("m", "-r 1", "o%d.jpg"), [("ffmpeg", "-i m -r 1 -q:v 1 o%d.jpg", "")]),
    (lambda: F.checkShake("m", "o", 5),
     [("ffmpeg", "-i m -vf vidstabdetect=shakiness=5 -f null -vcodec mpeg4 -q:v 1 o", "")]),
    (lambda: F.unShake("m", "o", 3, 0), [("ffmpeg", "-i m -vf vidstabtransform=smoothing=3" + MPEG4 + "o", "")]),
    (lambda: F.unShake("m", "o", 3, 1.0), [("ffplay", "m -vf vidstabtransform=smoothing=3", "")]),
    (lambda: F.unShake("m", "o", 3, 2), []),
    (lambda: F.Sharpen("m", "o", "5:5:1.0", 0), [("ffmpeg", "-i m -vf unsharp=5:5:1.0" + MPEG4 + "o", "")]),
    (lambda: F.Sharpen("m", "o", 0.5, 1), [("ffplay", "m -vf unsharp=0.5", "")]),
    (lambda: F.doFfplaybat("m", "-an"), [("ffplay", "m -an", BATCH)]),
    (lambda: F.doFfmpegbat("m", "-f WAV -vn ", "o"), [("ffmpeg", "-i m -f WAV -vn " + MPEG4 + "o", BATCH)]),
    (lambda: F.doFfmpegInfo("m"), [("ffmpeg", "-i m ", BATCH)]),
    (lambda: F.doImagebat("m", "-r 1", "o%d.png"), [("ffmpeg", "-i m -r 1  -q:v 1 o%d.png", BATCH)]),
    (lambda: F.doRec("a", "b", 0), [("ffmpeg", "-f x11grab -framerate 30 -i :77" + MPEG4 + "-y a", "")]),
    (lambda: F.doRec("a", "b", 1.0), [("ffmpeg", "-f x11grab -framerate 30 -i :77 -f pulse -i default -y a", "")]),
    (lambda: F.doRec("a", "b", 2), [("ffmpeg", "-f pulse -i default -y b", "")]),
    (lambda: F.doRec("a", "100,50,740,530", 3),
     [("ffmpeg", "-f x11grab -framerate 30 -video_size 640x480 -i :77+100,50" + MPEG4 + "-y a", "")]),
    (lambda: F.doRec("a", "100, 50, 740, 530", 3),
     [("ffmpeg", "-f x11grab -framerate 30 -video_size 640x480 -i :77+100,50" + MPEG4 + "-y a", "")]),
    (lambda: F.doRec("a", "b", 4), []),
    (lambda: F.doRec("a", "b", "1"), []),
]


@pytest.mark.parametrize("call, expected", TABLE)
def test_command_table(fake, call, expected):
    cwd = os.getcwd()
    assert call() is None
    assert os.getcwd() == cwd
    calls = fake.calls(len(expected)) if expected else fake.settled()
    where = {"": str(fake.root), BATCH: str(fake.folder)}
    want = [[prog, text.split(), where[w]] for prog, text, w in expected]
    assert sorted([prog, [named(a) for a in args], cwd] for prog, args, cwd in calls) == sorted(want)


@pytest.mark.parametrize("name, arg", [
    ("a;touch X", "a;touch X"),
    ("$(touch X)|touch X", "$(touch X)|touch X"),
    ("my file.mp4", "my file.mp4"),
    ('"my file.mp4"', '"my file.mp4"'),
    ('"my clip.mp4', '"my clip.mp4'),
    ("-version.mp4", "./-version.mp4"),
    ("Bob's clip.mp4", "Bob's clip.mp4"),
    ("a\\b.mp4 'c d'", "a\\b.mp4 'c d'"),
    (" a\tb \n", " a\tb \n"),
])
def test_a_name_is_one_argument_and_never_reaches_a_shell(fake, name, arg):
    F.doFfplay(name, "")
    Q.playVideo(name)
    F.doFfplaybat(name, "")
    F.doFfmpeg("m", "", name)
    calls = fake.calls(4)
    assert [c[1] for c in calls if c[0] == "ffplay"] == [[arg]] * 3
    assert [named(c[1][-1]) for c in calls if c[0] == "ffmpeg"] == [arg.rsplit("/", 1)[-1]]
    assert not (fake.root / "X").exists() and not (fake.folder / "X").exists()


def test_option_texts_split_at_blanks_and_double_quotes_keep_a_part_whole(fake):
    F.doFfplayX("m", "-vf \"drawtext=text='it''s'\" -metadata title=\"a b\"\\")
    assert fake.calls(1)[0][1] == ["m", "-vf", "drawtext=text='it''s'", "-metadata", "title=a b\\"]


@pytest.mark.parametrize("call", [
    lambda t: F.doFfplay("m", t), lambda t: F.doFfplayX("m", t), lambda t: F.doFfmpeg("m", t, "o"),
    lambda t: F.doFfmpegbat("m", t, "o"), lambda t: F.doImagebat("m", t, "o.png"),
])
def test_unbalanced_double_quote_in_an_option_text_names_the_text(fake, call):
    with pytest.raises(ValueError, match="my clip"):
        call('-vf "my clip')
    assert fake.settled() == []


@pytest.mark.parametrize("call", [
    lambda t: Q.playVideo(t), lambda t: Q.playVideoX(t, 480, 320, 0), lambda t: Q.getWavFile("i", t),
    lambda t: F.doFfplayX("m", t), lambda t: F.doFfplayTwo("m", t), lambda t: F.doFfmpeg("m", "", t),
])
def test_nul_in_a_name_raises_in_the_caller(fake, call):
    with pytest.raises(ValueError):
        call("a\0b.mp4")
    assert fake.settled() == []  # no program started


@pytest.fixture
def path_ffmpeg(tmp_path, monkeypatch):
    """An ffmpeg on a PATH of its own that writes its arguments and working
    folder to <tmp>/bin/out; the test runs in <tmp>, which has no ffmpeg511."""
    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    out = bin_dir / "out"
    (bin_dir / "ffmpeg").write_text('#!/bin/sh\nprintf "%%s\\n" "$@" > "%s"\npwd >> "%s"\n' % (out, out))
    (bin_dir / "ffmpeg").chmod(0o755)
    monkeypatch.setenv("PATH", str(bin_dir))
    monkeypatch.chdir(tmp_path)
    return lambda: [named(a) for a in out.read_text().splitlines()]


def test_programs_fall_back_to_path(path_ffmpeg, tmp_path):
    qf.QvffmpegFilter("nowhere").doFfmpegImage("a b", "", "c")
    assert path_ffmpeg() == ["-i", "a b", "-q:v", "1", "c", str(tmp_path)]
    # Without a ffmpeg511 folder the batch commands run in the working folder.
    qf.QvffmpegFilter("ffmpeg511").doFfmpegInfo("a.mp4")
    assert path_ffmpeg() == ["-i", "a.mp4", str(tmp_path)]


def test_output_replaced_and_never_the_input(fake):
    # The fake succeeds and writes nothing: the old output goes after it ran.
    (fake.root / "o.mp4").write_text("old")
    F.doFfmpeg("m", "", "o.mp4")
    assert not (fake.root / "o.mp4").exists() and len(fake.calls()) == 1
    # An output name with a blank is the file ffmpeg writes.
    (fake.root / "o k.mp4").write_text("old")
    F.doFfmpeg("m", "", "o k.mp4")
    assert not (fake.root / "o k.mp4").exists()
    # The input as output: refused before anything is removed or run.
    (fake.root / "in.mp4").write_text("keep")
    with pytest.raises(ValueError):
        F.doFfmpeg("in.mp4", "", "./in.mp4")
    with pytest.raises(ValueError):
        F.checkShake("in.mp4", "in.mp4", 5)
    # The batch run reads and writes relative names in ffmpeg511.
    (fake.folder / "b.mp4").write_text("keep")
    with pytest.raises(ValueError):
        F.doFfmpegbat("b.mp4", "", "./b.mp4")
    assert (fake.root / "in.mp4").read_text() == "keep" and (fake.folder / "b.mp4").read_text() == "keep"
    assert len(fake.calls()) == 2
    # Image export leaves an existing output in place.
    (fake.root / "img.jpg").write_text("old")
    F.doFfmpegImage("m", "", "img.jpg")
    F.doImagebat("m", "", str(fake.root / "img.jpg"))
    assert (fake.root / "img.jpg").read_text() == "old"


@pytest.mark.parametrize("mfile", ["file:in.wav", "concat:in.wav|x.wav", "concat:x.wav|in.wav", "async:file:in.wav",
                                   "subfile,,start,0,end,0,,:in.wav"])
def test_an_output_an_input_names_behind_a_protocol_is_kept(fake, mfile):
    for folder in (fake.root, fake.folder):  # where doFfmpeg and doFfmpegbat run
        (folder / "in.wav").write_text("keep")
    for convert in (F.doFfmpeg, F.doFfmpegbat):
        with pytest.raises(ValueError, match="in.wav"):
            convert(mfile, "", "in.wav")
    assert (fake.root / "in.wav").read_text() == "keep" and (fake.folder / "in.wav").read_text() == "keep"
    assert fake.settled() == []


def planted_programs(tmp_path, monkeypatch):
    """ffmpeg and ffplay on PATH and in the working folder <tmp>/work (no
    ffmpeg511 there), each logging "path"/"planted", its name and arguments
    to <tmp>/log.  Returns the working folder."""
    bin_dir, work = tmp_path / "bin", tmp_path / "work"
    for folder, who in ((bin_dir, "path"), (work, "planted")):
        folder.mkdir()
        for prog in ("ffmpeg", "ffplay"):
            (folder / prog).write_text('#!/bin/sh\necho %s %s "$@" >> "%s"\n' % (who, prog, tmp_path / "log"))
            (folder / prog).chmod(0o755)
    monkeypatch.setenv("PATH", str(bin_dir))
    monkeypatch.chdir(work)
    return work


def test_batch_commands_never_run_a_program_of_the_working_folder(tmp_path, monkeypatch):
    planted_programs(tmp_path, monkeypatch)
    f = qf.QvffmpegFilter("/usr/bin")
    f.doFfmpegInfo("a.wav")
    f.doFfplaybat("a.wav", "")
    f.doFfmpegbat("a.wav", "", "b.wav")
    f.doImagebat("a.mp4", "", "b.png")
    assert [" ".join(map(named, line.split())) for line in (tmp_path / "log").read_text().splitlines()] == [
        "path ffmpeg -i a.wav", "path ffplay a.wav", "path ffmpeg -i a.wav -vcodec mpeg4 -q:v 1 b.wav",
        "path ffmpeg -i a.mp4 -q:v 1 b.png"]


@pytest.mark.parametrize("setting", ["1 -i /etc/hostname", "5,movie=/etc/passwd", '1"', "1\t-y", "nan", "", "5:",
                                     ":5", "1e", "-", "0x10", "1_000", True, None, [5]])
def test_filter_settings_take_numbers_only(fake, setting):
    for call in (lambda: F.checkShake("m", "o", setting), lambda: F.unShake("m", "o", setting, 0),
                 lambda: F.unShake("m", "o", setting, 1), lambda: F.Sharpen("m", "o", setting, 0)):
        with pytest.raises(ValueError, match="must be a number"):
            call()
    assert fake.settled() == []


def test_filter_settings_as_numbers_and_number_lists(fake):
    for setting in (5, -1, 0.25, 1e-3, "3", "+2.5", ".5", "5:5:1.0", "1E+2"):
        F.Sharpen("m", "o", setting, 1)
    assert [c[1][-1] for c in fake.calls(9)] == ["unsharp=" + str(s) for s in
                                                 (5, -1, 0.25, 1e-3, "3", "+2.5", ".5", "5:5:1.0", "1E+2")]


def test_bad_arguments_start_nothing(fake):
    with pytest.raises(IndexError):
        F.doRec("a", "100,50,740", 3)
    with pytest.raises(ValueError):
        F.doRec("a", "100,50,x,530", 3)
    with pytest.raises(TypeError, match="^Qvffmpeg.playVideoX: w must be"):
        Q.playVideoX("m", "wide", 320, 1)
    with pytest.raises(ValueError, match="^Qvffmpeg.playVideoX: h must be"):
        Q.playVideoX("m", 320, 0, 1)
    with pytest.raises(TypeError):
        Q.playVideoX("m", None, 320, 1)
    with pytest.raises(TypeError):
        F.doFfmpeg("m", "")
    assert fake.settled() == []


@pytest.fixture(scope="module")
def clip(tmp_path_factory):
    return lavfi(tmp_path_factory.mktemp("clip") / "clip.mp4", "testsrc=duration=1:size=160x120:rate=10",
                 "-pix_fmt", "yuv420p")


def test_real_ffmpeg_filters(clip, tmp_path, monkeypatch):
    import cv2

    monkeypatch.chdir(tmp_path)  # no ffmpeg511 here: Debian's ffmpeg
    F.checkShake(str(clip), "shake.mp4", 5)
    assert (tmp_path / "transforms.trf").stat().st_size > 0  # the analysis; -f null writes no video
    F.Sharpen(str(clip), "sharp.mp4", "5:5:1.0", 0)
    cap = cv2.VideoCapture(str(tmp_path / "sharp.mp4"))
    assert cap.get(cv2.CAP_PROP_FRAME_COUNT) == 10
    cap.release()


@pytest.mark.parametrize("fpath", ["", ".", "./", "here"])
def test_the_working_folder_is_no_media_tools_folder(tmp_path, monkeypatch, fpath):
    work = planted_programs(tmp_path, monkeypatch)
    (work / "here").symlink_to(".")  # a link to the working folder is that folder
    qf.QvffmpegFilter(fpath).doFfmpegImage("a.wav", "", "b.png")
    qf.QvffmpegFilter(fpath).doFfplay("a.wav", "")
    qf.Qvffmpeg(fpath).getWavData("a.wav")
    assert [line.split()[:2] for line in (tmp_path / "log").read_text().splitlines()] == [
        ["path", "ffmpeg"], ["path", "ffplay"], ["path", "ffmpeg"]]


def test_a_subfolder_of_the_working_folder_is_a_media_tools_folder(fake):
    qf.QvffmpegFilter("ffmpeg511/.").doFfmpegImage("a.wav", "", "b.png")
    assert len(fake.calls()) == 1
