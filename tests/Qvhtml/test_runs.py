"""Run records and the end of the text: _w_tags_add, _insert_new_line,
_remove_last_space, _text_rstrip and _remove_multi_spaces."""
import pytest

from .conftest import text_of


def test_first_record_holds_defaults(parser):
    rec = parser._w_tags["1.0"]
    assert list(parser._w_tags) == ["1.0"]
    assert list(rec) == ["config", "font", "bind", "start_index", "end_index"]
    assert rec["start_index"] == "1.0" and rec["end_index"] == "end"
    assert rec["config"] == {"background": parser._w.cget("background"), "foreground": "black",
                             "justify": "left", "tabs": ()}
    assert rec["font"] == {"family": parser.DEFAULT_TEXT_FONT_FAMILY, "size": 14, "weight": "normal",
                           "slant": "roman", "underline": False, "overstrike": False}
    assert rec["bind"] == {"link": None}


def test_records_at_one_index_keep_first_place(parser):
    parser._w.insert("insert", "ab")
    parser._w_tags_add()
    parser._stack_add("b", "weight", "bold")
    parser._w_tags_add()
    parser._w.insert("insert", "c")
    parser._w_tags_add()
    assert list(parser._w_tags) == ["1.0", "1.2", "1.3"]
    assert parser._w_tags["1.2"]["font"]["weight"] == "bold"


@pytest.mark.parametrize("before, double, after", [
    ("", False, "\n"),
    ("", True, "\n\n"),
    ("a\n", True, "a\n\n"),
    ("a\n", False, "a\n"),
    ("a\n\n", True, "a\n\n"),
    ("a", False, "a\n"),
    ("a", True, "a\n\n"),
    ("a ", False, "a\n"),
    ("a  ", False, "a \n"),
    ("a\t", False, "a\t\n"),
])
def test_insert_new_line(parser, before, double, after):
    parser._w.insert("insert", before)
    parser._insert_new_line(double=double) if double else parser._insert_new_line()
    assert text_of(parser._w) == after


@pytest.mark.parametrize("before, after", [
    ("a \n\n\n", "a "),
    ("a\n \n \n", "a\n "),
    ("a\t", "a\t"),
    ("", ""),
])
def test_text_rstrip(parser, before, after):
    parser._w.insert("insert", before)
    parser._text_rstrip()
    assert text_of(parser._w) == after


def test_remove_multi_spaces(parser):
    assert parser._remove_multi_spaces("a     b") == "a b"
    assert parser._remove_multi_spaces(data="a \t b  ") == "a \t b "
    assert parser._remove_multi_spaces("x\u00a0\u00a0y") == "x\u00a0\u00a0y"


def test_run_operations_need_a_document(Q):
    with pytest.raises(AttributeError):
        Q.HTMLTextParser()._w_tags_add()
