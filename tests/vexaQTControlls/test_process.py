"""QvQProcess: a program's output blocks reach the callbacks between its
status lines; a program that cannot start leaves the control idle."""

from tests.helpers import qpump, wait_until


def wait_idle(app, proc):
    wait_until(lambda: proc.p is None, lambda: qpump(app, 20))
    qpump(app, 20)
    return proc.p is None


def script(tmp_path, text):
    f = tmp_path / "s.sh"
    f.write_text(text)
    return str(f)


def test_blocks_between_status_lines(qv, qapp, tmp_path, capsys):
    flag = tmp_path / "got_a"

    def got(b):
        print("block", bytes(b))
        flag.touch()  # the program writes its second block only once the first has arrived

    pr = qv.QvQProcess()
    pr.addCallBackString(got)
    pr.start_process("/bin/sh", script(tmp_path, "printf a; until [ -e %s ]; do sleep 0.02; done; printf b\n" % flag))
    pr.start_process("/bin/sh", "ignored")  # one program at a time
    assert wait_idle(qapp, pr)
    assert capsys.readouterr().out.splitlines() == ["Start process", "block b'a'", "block b'b'",
                                                    "Process finished."]


def test_stderr_is_printed_with_replacement(qv, qapp, tmp_path, capsys):
    pr = qv.QvQProcess()
    pr.start_process("/bin/sh", script(tmp_path, "printf 'bad \\377 byte\\n' >&2\n"))
    assert wait_idle(qapp, pr)
    out = capsys.readouterr().out
    assert out.startswith("Start process\nbad \ufffd byte\n\n") and out.endswith("Process finished.\n")


def test_missing_program_returns_to_idle(qv, qapp, tmp_path, capsys):
    pr = qv.QvQProcess()
    pr.start_process("/nonexistent/program", "x")
    assert wait_idle(qapp, pr)
    lines = capsys.readouterr().out.splitlines()
    assert lines[0] == "Start process" and lines[1].startswith("Process failed to start") and len(lines) == 2
    pr.start_process("/bin/sh", script(tmp_path, "printf done\n"))
    assert wait_idle(qapp, pr)
    assert capsys.readouterr().out.splitlines()[-1] == "Process finished."


def test_wrong_argument_type_leaves_the_control_idle(qv, qapp):
    import pytest

    pr = qv.QvQProcess()
    with pytest.raises(TypeError):
        pr.start_process("/bin/sh", 5)
    assert pr.p is None
