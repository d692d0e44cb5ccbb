"""A shared sticky folder, as /tmp is, for the cases of another user's
entries among the files the module writes."""
import os
import pathlib
import shutil
import tempfile

import pytest


@pytest.fixture
def shared():
    """A folder every user may write to, sticky and root's, inside a folder
    under /tmp that every user can reach; removed afterwards."""
    top = pathlib.Path(tempfile.mkdtemp(prefix="vexa-shared-", dir="/tmp"))
    try:
        os.chmod(top, 0o755)
        (top / "shared").mkdir()
        os.chmod(top / "shared", 0o1777)
        yield top / "shared"
    finally:
        shutil.rmtree(top, ignore_errors=True)
