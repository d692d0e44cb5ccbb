"""A fake ffmpeg and ffplay in <tmp>/ffmpeg511 that record their argument
list and working folder; the test runs in <tmp>."""
import json
import os
import subprocess
import time

import pytest

from tests.helpers import DEADLINE

FAKE = """#!/usr/bin/python3
import json, os, sys
with open({log!r}, "a") as f:
    f.write(json.dumps([os.path.basename(sys.argv[0]), sys.argv[1:], os.getcwd()]) + "\\n")
"""


class Fake:
    def __init__(self, root):
        self.root = root
        self.folder = root / "ffmpeg511"
        self.log = root / "calls.jsonl"

    def calls(self, n=None, timeout=DEADLINE):
        """The recorded calls; with n, waits until n have come."""
        deadline = time.monotonic() + timeout
        while True:
            lines = self.log.read_text().splitlines() if self.log.exists() else []
            if n is None or len(lines) >= n or time.monotonic() > deadline:
                return [json.loads(x) for x in lines]
            time.sleep(0.02)


@pytest.fixture
def fake(tmp_path, monkeypatch):
    f = Fake(tmp_path)
    f.folder.mkdir()
    for prog in ("ffmpeg", "ffplay"):
        p = f.folder / prog
        p.write_text(FAKE.format(log=str(f.log)))
        p.chmod(0o755)
    monkeypatch.chdir(tmp_path)
    monkeypatch.setenv("DISPLAY", ":77")
    return f


def lavfi(path, source, *opts):
    """Makes a media file with the real ffmpeg from a lavfi source."""
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", source, *opts, str(path)],
                   check=True, stdin=subprocess.DEVNULL)
    return path
