"""The committed type stubs are what scripts/stubs makes from the built
modules: a changed signature fails here until the stubs are regenerated."""
import ast
import os

from tests.helpers import HEADLESS, ROOT

STUBS = os.path.join(ROOT, "scripts", "stubs")


def test_committed_stubs_match_the_modules(snippet):
    rc, out, err = snippet("""
        import runpy, sys
        sys.argv = [%r, "--check"]
        runpy.run_path(%r, run_name="__main__")
    """ % (STUBS, STUBS), env=HEADLESS, timeout=120)
    assert rc == 0, out + err
    assert out.strip() == "stubs up to date"


def test_stubs_carry_signatures_defaults_and_bases():
    pkg = os.path.join(ROOT, "vexa")
    assert os.path.exists(os.path.join(pkg, "py.typed"))
    with open(os.path.join(pkg, "vexaQTControlls.pyi"), encoding="utf-8") as f:
        tree = ast.parse(f.read())
    classes = {n.name: n for n in tree.body if isinstance(n, ast.ClassDef)}
    sw = classes["QvSwitch"]
    assert ast.unparse(sw.bases[0]) == "PyQt5.QtWidgets.QWidget"
    init = next(n for n in sw.body if isinstance(n, ast.FunctionDef) and n.name == "__init__")
    assert [a.arg for a in init.args.args][:5] == ["self", "parent", "x0", "y0", "w"]
    sub = next(n for n in classes["QvSubPlot"].body if isinstance(n, ast.FunctionDef) and n.name == "__init__")
    style = sub.args.defaults[[a.arg for a in sub.args.args][-len(sub.args.defaults):].index("style")]
    assert isinstance(style, ast.Constant) and style.value is Ellipsis  # a shared list: no literal
    funcs = [n.name for n in tree.body if isinstance(n, ast.FunctionDef)]
    assert funcs[:3] == ["cv2Qimage", "qimage2CV", "gradientColor"]

