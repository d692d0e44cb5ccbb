"""The design file: the written text byte for byte, reading blocks back,
escaping, and saves that never lose the saved design."""
import io
import os
import tempfile
import xml.dom.minidom

import pytest

import vexa.vexaCodeGenerator as gen

EXAMPLE = (b'<?xml version="1.0" encoding="utf-8"?>\n'
           b"<vexa4.1>\n"
           b"\t<A>\n"
           b'\t\t<p1 v="10"/>\n'
           b'\t\t<p3 v="&amp;"/>\n'
           b"<![CDATA[k=1]]>\t</A>\n"
           b"\t<B/>\n"
           b"</vexa4.1>\n")


def written(*blocks):
    p = gen.VEXAParser()
    p.newXML()
    for args, kw in blocks:
        p.writeBlock(*args, **kw)
    return p


def test_new_parser_holds_nothing():
    p = gen.VEXAParser()
    assert (p.doc, p.root, p.child) == (None, None, None)
    with pytest.raises(AttributeError):
        p.writeBlock("A")
    with pytest.raises(TypeError):
        p.readBlock(0)


def test_example_written_byte_for_byte(tmp_path):
    p = written((("A", "10", None, "&"), {"data": "k=1"}), (("B",), {}))
    f = tmp_path / "d.xml"
    assert p.saveXML(str(f)) is None
    assert f.read_bytes() == EXAMPLE
    q = gen.VEXAParser()
    assert q.openXML(str(f)) == 5
    assert [q.readBlock(k) for k in range(5)] == [
        (0, [], None), (3, ["A", "10", "&"], "k=1"), (0, [], None), (1, ["B"], None), (0, [], None)]
    assert q.readBlock(-2) == (1, ["B"], None)
    with pytest.raises(IndexError):
        q.readBlock(5)


def test_same_text_as_the_library_writer(tmp_path):
    """Without tab, LF or CR in a parameter the file is what minidom writes."""
    p = written((("Main", "a", "b\"<>'", None, "4", None, None, None, "8"), {"data": "line1\nline2\n"}),
                (("Empty",), {"data": ""}), (("OnlyData",), {"data": "x"}), (("P",), {"p8": "z"}))
    p.saveXML(str(tmp_path / "d.xml"))
    ref = io.StringIO()
    p.doc.writexml(ref, encoding="utf-8", addindent="\t", newl="\n")
    assert (tmp_path / "d.xml").read_text(encoding="utf-8") == ref.getvalue()
    assert "\t<OnlyData><![CDATA[x]]></OnlyData>\n" in ref.getvalue()


@pytest.mark.parametrize("n", [1, 2, 7])
def test_n_blocks_give_2n_plus_1_nodes(tmp_path, n):
    p = written(*[((("B%d" % i), str(i)), {}) for i in range(n)])
    p.saveXML(str(tmp_path / "d.xml"))
    q = gen.VEXAParser()
    assert q.openXML(str(tmp_path / "d.xml")) == 2 * n + 1
    for k in range(0, 2 * n + 1, 2):
        assert q.readBlock(k) == (0, [], None)
    assert q.readBlock(2 * n - 1) == (2, ["B%d" % (n - 1), str(n - 1)], None)


def test_empty_design(tmp_path):
    p = written()
    p.saveXML(str(tmp_path / "d.xml"))
    assert (tmp_path / "d.xml").read_bytes() == b'<?xml version="1.0" encoding="utf-8"?>\n<vexa4.1/>\n'
    assert gen.VEXAParser().openXML(str(tmp_path / "d.xml")) == 0


def test_skipped_slots_shift_values_and_data_edge_cases(tmp_path):
    p = written((("A", "1", None, "3"), {}), (("C",), {"data": ""}), (("D", ""), {"data": "]]"}))
    p.saveXML(str(tmp_path / "d.xml"))
    q = gen.VEXAParser()
    q.openXML(str(tmp_path / "d.xml"))
    assert q.readBlock(1) == (3, ["A", "1", "3"], None)
    assert q.readBlock(3) == (1, ["C"], None)
    assert q.readBlock(5) == (2, ["D", ""], "]]")


def test_special_characters_round_trip(tmp_path):
    values = ["a&b", "<tag>", 'say "hi"', "tab\there", "two\nlines", "cr\rlf\r\n", "汉字：", " lead", "emoji 😀"]
    p = written((("A", *values[:8]), {"data": "if a<b and c>d:\n\tx = '&'\r\n"}), (("B", values[8]), {}))
    f = tmp_path / "d.xml"
    p.saveXML(str(f))
    text = f.read_text(encoding="utf-8")
    assert "&#9;" in text and "&#10;" in text and "&#13;" in text and "&quot;" in text
    q = gen.VEXAParser()
    q.openXML(str(f))
    assert q.readBlock(1) == (9, ["A"] + values[:8], "if a<b and c>d:\n\tx = '&'\r\n")
    assert q.readBlock(3)[1] == ["B", values[8]]


def test_failed_save_leaves_the_saved_file(tmp_path):
    f = tmp_path / "d.xml"
    f.write_bytes(EXAMPLE)
    os.chmod(f, 0o640)
    p = written((("A", "1"), {}))
    p.root.firstChild.appendChild(p.doc.createCDATASection("a]]>b"))  # past writeBlock's checks
    with pytest.raises(ValueError):
        p.saveXML(str(f))
    assert f.read_bytes() == EXAMPLE
    assert os.listdir(tmp_path) == ["d.xml"]  # no temporary file left
    q = written((("A", "1"), {}))
    q.saveXML(str(f))
    assert os.stat(f).st_mode & 0o777 == 0o640  # the saved file keeps its mode


BAD_BLOCKS = [
    (("",), {}), (("1A",), {}), (("A B",), {}), (("a:b",), {}), (('A p9="x"',), {}), (("A/><B",), {}),
    (("-A",), {}), (("A\n",), {}), (("\U00010000",), {}),  # a name the reader's parser does not take
    (("A", "\x01"), {}), (("A", None, None, "ok", "\ud800"), {}), (("A",), {"p8": "\ufffe"}),
    (("A", "1"), {"data": "\x1b"}), (("A",), {"data": "x\x00"}), (("A",), {"data": "\udfff"}),
    (("A", "1"), {"data": "a]]>b"}), (("A",), {"data": "]]>"}),  # the end of a CDATA section
]


@pytest.mark.parametrize("args,kw", BAD_BLOCKS)
def test_unreadable_block_refused_before_it_is_appended(tmp_path, args, kw):
    f = tmp_path / "d.xml"
    f.write_bytes(EXAMPLE)
    p = written((("Good", "1"), {}))
    with pytest.raises(ValueError):
        p.writeBlock(*args, **kw)
    assert [n.tagName for n in p.root.childNodes] == ["Good"]
    p.saveXML(str(f))
    q = gen.VEXAParser()
    assert q.openXML(str(f)) == 3 and q.readBlock(1) == (2, ["Good", "1"], None)


@pytest.mark.parametrize("data", [0.5, 3, b"k=1", ["k=1"]])
def test_data_that_is_no_text_refused_before_anything_is_appended(tmp_path, data):
    p = written((("Good", "1"), {}))
    with pytest.raises(TypeError, match=r"^VEXAParser\.writeBlock: data must be text \(a str\) or None, not "):
        p.writeBlock("Slot1", "1", "Knob1", 10, 40, 120, 120, "#fff", "#000", data)
    assert [n.tagName for n in p.root.childNodes] == ["Good"]
    p.writeBlock("Slot1", "1", "Knob1", 10, 40, 120, 120, "#fff", "#000", "0.5")  # then as on a fresh design
    fresh = written((("Good", "1"), {}), (("Slot1", "1", "Knob1", 10, 40, 120, 120, "#fff", "#000", "0.5"), {}))
    p.saveXML(str(tmp_path / "p.xml"))
    fresh.saveXML(str(tmp_path / "fresh.xml"))
    assert (tmp_path / "p.xml").read_bytes() == (tmp_path / "fresh.xml").read_bytes()
    q = gen.VEXAParser()
    assert q.openXML(str(tmp_path / "p.xml")) == 5 and q.readBlock(3)[2] == "0.5"


def test_block_failing_half_way_is_not_appended():
    p = written((("Good", "1"), {}))
    real, made = p.writeitem, []

    def writeitem(item, itemName, p):
        if itemName == "p3":
            raise KeyboardInterrupt  # as a Ctrl-C in the middle of the block
        made.append(itemName)
        real(item=item, itemName=itemName, p=p)

    p.writeitem = writeitem
    with pytest.raises(KeyboardInterrupt):
        p.writeBlock("A", "1", "2", "3")
    assert made == ["p1", "p2"] and [n.tagName for n in p.root.childNodes] == ["Good"]


def test_readable_names_and_texts_still_accepted(tmp_path):
    names = ["A", "_x", "x1.2-3", "\u00e9t\u00e9", "\u0416\u0300", "xml_B", "QvButton11"]
    texts = ["tab\there", "lf\nhere", "cr\rhere", "\x7f\x85\u2028", "\U0001f600", "\ud7ff\ue000\ufffd"]
    p = written(*[((n, *texts), {"data": "d\te\x85\U0001f600"}) for n in names])
    p.saveXML(str(tmp_path / "d.xml"))
    q = gen.VEXAParser()
    assert q.openXML(str(tmp_path / "d.xml")) == 2 * len(names) + 1
    assert [q.readBlock(2 * i + 1) for i in range(len(names))] == [
        (1 + len(texts), [n] + texts, "d\te\x85\U0001f600") for n in names]


def test_save_through_a_link_and_to_a_missing_folder(tmp_path):
    real = tmp_path / "real.xml"
    real.write_text("old")
    link = tmp_path / "link.xml"
    link.symlink_to(real)
    written((("A",), {})).saveXML(str(link))
    assert link.is_symlink() and b"<A/>" in real.read_bytes()
    with pytest.raises(FileNotFoundError):
        written().saveXML(str(tmp_path / "no" / "d.xml"))


def test_numbers_are_written_as_text(tmp_path):
    p = written((("A", 10, 2.5), {}))
    p.saveXML(str(tmp_path / "d.xml"))
    q = gen.VEXAParser()
    q.openXML(str(tmp_path / "d.xml"))
    assert q.readBlock(1) == (3, ["A", "10", "2.5"], None)


def test_hand_edited_file(tmp_path):
    f = tmp_path / "d.xml"
    f.write_text('<vexa4.1><A><p1/><!-- note --><x v="2"/>text<![CDATA[one]]><![CDATA[two]]></A><!--c--></vexa4.1>')
    q = gen.VEXAParser()
    assert q.openXML(str(f)) == 2
    assert q.readBlock(0) == (3, ["A", "", "2"], "two")
    assert q.readBlock(1) == (0, [], None)
    f.write_text("<vexa4.1><A></vexa4.1>")
    with pytest.raises(Exception) as e:
        q.openXML(str(f))
    assert e.type.__name__ == "ExpatError"
    with pytest.raises(FileNotFoundError):
        q.openXML(str(tmp_path / "none.xml"))


def test_new_design_after_reading_keeps_child(tmp_path):
    f = tmp_path / "d.xml"
    f.write_bytes(EXAMPLE)
    p = gen.VEXAParser()
    p.openXML(str(f))
    child = p.child
    p.newXML()
    assert p.child is child and isinstance(p.doc, xml.dom.minidom.Document)
    p.writeitem(item=p.root, itemName="q", p="v")
    assert p.root.toxml() == '<vexa4.1><q v="v"/></vexa4.1>'


CR_DATA = ["\r", "a\rb", "\r\rx\r", "x\r\n", "\r\n\r\n", "\rlead", "trail\r", "a\r\r\rb", "no cr"]


def test_carriage_returns_in_data_read_back(tmp_path):
    """With and without parameter elements, and after a read design is saved again."""
    f = str(tmp_path / "d.xml")
    written(*[(("P%d" % i, "1"), {"data": d}) for i, d in enumerate(CR_DATA)],
            *[(("N%d" % i,), {"data": d}) for i, d in enumerate(CR_DATA)]).saveXML(f)
    q = gen.VEXAParser()
    assert [q.readBlock(k)[2] for k in range(1, q.openXML(f), 2)] == CR_DATA * 2
    q.writeBlock("More", data="z\r")
    q.saveXML(f)
    r = gen.VEXAParser()
    assert [r.readBlock(k)[2] for k in range(1, r.openXML(f), 2)] == CR_DATA * 2 + ["z\r"]


NOBODY = 65534


@pytest.mark.skipif(os.getuid() != 0, reason="making files of another user needs root")
@pytest.mark.parametrize("link_owner, folder_owner, refused", [
    (NOBODY, 0, True), (0, 0, False), (NOBODY, NOBODY, False)])
def test_link_of_another_user_in_a_sticky_folder(tmp_path, link_owner, folder_owner, refused):
    """The kernel's protected-links rule, whether the kernel enforces it or not."""
    target = tmp_path / "target.xml"
    target.write_bytes(EXAMPLE)
    shared = tmp_path / "shared"
    shared.mkdir()
    os.chown(shared, folder_owner, folder_owner)
    os.chmod(shared, 0o1777)
    link = shared / "d.xml"
    link.symlink_to(target)
    os.lchown(link, link_owner, link_owner)
    p = written((("A",), {}))
    if refused:
        with pytest.raises(PermissionError):
            p.saveXML(str(link))
        assert target.read_bytes() == EXAMPLE and link.is_symlink()
    else:
        p.saveXML(str(link))
        assert b"<A/>" in target.read_bytes() and link.is_symlink()


@pytest.fixture(scope="module")
def victim():
    from tests.helpers import second_user
    with second_user() as user:
        yield user


SAVE_AS_USER = """
import vexa.vexaCodeGenerator as gen
name = %r
try:
    open(name, "r+").close()
    plain = "writable"
except PermissionError:
    plain = "refused"
p = gen.VEXAParser()
p.newXML()
p.writeBlock("A", "1")
try:
    p.saveXML(name)
    print(plain, "saved")
except PermissionError:
    print(plain, "refused")
"""


@pytest.mark.parametrize("file_mode, folder_mine, result", [
    (0o444, True, "refused refused"),  # a read-only design file
    (0o644, False, "writable saved"),  # a folder where the user may not create files
], ids=["read-only file", "closed folder"])
def test_save_as_a_user_does_what_open_allows(victim, file_mode, folder_mine, result):
    folder = tempfile.mkdtemp(prefix="designs-", dir=victim.home)
    if folder_mine:
        os.chown(folder, victim.uid, victim.gid)
    os.chmod(folder, 0o755)
    name = os.path.join(folder, "d.xml")
    with open(name, "wb") as f:
        f.write(EXAMPLE)
    os.chown(name, victim.uid, victim.gid)
    os.chmod(name, file_mode)
    ino = os.stat(name).st_ino
    rc, out, err = victim.run(SAVE_AS_USER % name)
    assert rc == 0, err
    assert out.split() == result.split()
    with open(name, "rb") as f:
        saved = f.read()
    if result.endswith("refused"):
        assert saved == EXAMPLE
    else:
        assert saved == b'<?xml version="1.0" encoding="utf-8"?>\n<vexa4.1>\n\t<A>\n\t\t<p1 v="1"/>\n\t</A>\n</vexa4.1>\n'
        assert os.stat(name).st_ino == ino and os.stat(name).st_mode & 0o777 == file_mode
    assert os.listdir(folder) == ["d.xml"]
