#!/usr/bin/env python3
"""Writes the fuzz seed corpora from the core test fixtures and cases. Run in this folder."""
import pathlib
import struct

here = pathlib.Path(__file__).resolve().parent
fixtures = here.parent.parent / "tests" / "core" / "fixtures"
note = (fixtures / "note_container.enc").read_bytes()
earlier = (fixtures / "earlier_container.srk").read_bytes()


def utf16(text):
    return text.encode("utf-16-le", "surrogatepass")


def crypto(password, rest, sealed):
    # Byte 0: bit 7 seals the rest first, low 6 bits the password length in UTF-16 units.
    units = utf16(password)
    return bytes([(0x80 if sealed else 0) | len(units) // 2]) + units + rest


def edit(text, edits=b""):
    # The text as FuzzedDataProvider's random-length string: a backslash ends it, one is doubled.
    return utf16(text).replace(b"\\", b"\\\\") + b"\\\x01" + edits


corpora = {
    "decode_text": {
        "note_fixture": note,
        "earlier_fixture": earlier,
        "marked_utf8": b"\xEF\xBB\xBF\xEF\xBB\xBFA\x82\xA0",
        "utf8": "日本語\r\nテキスト😀".encode(),
        "cp932": b"\x82\xA0\x81\x5F\x87\x40\xED\x40\xFA\x55\xA1\xDF\x85\x40a\x82",
        "cp932_after_utf8": b"caf\xC3\xA9\xFF",
        "utf16_mark": b"\xFF\xFEA\x00",
        "breaks": b"a\r\nb\nc\r\x00",
    },
    "encode_text": {
        "text": utf16("日本語\r\nテキスト😀\uFEFF"),
        "unpaired": utf16("x\uDC00y\uD800"),
        "odd_length": utf16("\U0010FFFF") + b"\x41",
    },
    "decrypt_note": {
        "fixture": crypto("パスワード🔑", note, False),
        "short": crypto("pw", note[:43], False),
        "sealed": crypto("パスワード🔑", "メモ\r\n😀 note".encode(), True),
        "sealed_ill_formed": crypto("pw\uD800", b"a\xFFb\xED\xA0\x80", True),
        "sealed_mark": crypto("", b"\xEF\xBB\xBFa", True),
    },
    "decrypt_earlier": {
        "fixture": crypto("秘密", earlier, False),
        "short": crypto("pw", earlier[:47], False),
        "magic": crypto("pw", b"srk1" + earlier[4:], False),
        "sealed": crypto("秘密", "以前の形式\r\nSRK1".encode(), True),
        "sealed_ill_formed": crypto("pw", b"a\xFFb", True),
        "sealed_empty": crypto("pw", b"", True),
    },
    "text_editor": {
        "crlf": edit("ab\r\nc日本語😀\r\n", b"\x00\x05\x00\x03ab\x02"),
        "lf": edit("line\nline\n", b"\x01\x04\x01\x03\x05\x06"),
        "cr": edit("a\rb\r\nc", b"\x02\x02\x00\x01\x03"),
        "none": edit("no break", b"\x00\x00\x00\x07"),
        "separators": edit("a\u2029b\uFDD0c\uFDD1d\u2028e\r\n", b"\x00\x01\x02"),
        # Long lines, laid out in stretches: surrogate pairs across every stretch edge, and
        # lines just under, at and over the length where stretches start.
        "long_odd_pairs": edit("a" + "\U0001F600" * 3000, b"\x08\x01\x03\x00\x08\x04\x06\x00\x03\x05"),
        "long_mixed": edit(("x" * 1023 + "\U0001F600") * 6 + "\r\n" + "y" * 4097,
                           b"\x00\x08\x02\x03\x08\x05\x04\x01\x00"),
        "long_thresholds": edit("z" * 4097 + "\n" + "w" * 4096 + "\n" + "v" * 4095,
                                b"\x08\x08\x03\x04\x00\x06\x05"),
    },
    # The text, offsets (read from the end), and last the number of times the text repeats:
    # many repeats make long lines whose cells and pieces have edges inside words and pairs.
    "text_boundaries": {
        "japanese": edit("あいう\r\n今日は晴れ\r\n東京都に住んでいます。", b"\x00\x01\x03\x05\x07\x10\x20") + b"\x00\x00",
        "long_line": edit("日本語のテキスト😀 word, ", b"\x13\x37\x99\xF0\x0F\x80\x7F\xFF\x10\x00\x01") + b"\x02\x57",
        "long_run": edit("あい😀う", b"\x00\xFF\x80\x40\x20") + b"\x02\x40",
    },
    # Any bytes drive the edits; these only start the search with breaks, undo and redo in play.
    "text_buffer": {
        "breaks": bytes([0, 1, 0, 1, 2, 3, 0, 1, 1, 0, 40, 0, 1, 2, 3, 4, 5, 6, 7] * 4),
        "undo_redo": bytes(range(64)) * 2,
    },
}

for target, seeds in corpora.items():
    folder = here / target
    folder.mkdir(exist_ok=True)
    for name, data in seeds.items():
        (folder / name).write_bytes(data)
