#!/usr/bin/env python3
"""Writes the demo chatters LORVEX1..LORVEX3 (.ANS screen pictures and .CFG definitions).

The pictures are drawn on an 80x23 canvas of (glyph, PC attribute) cells and
written as code page 437 text with ANSI colour escapes: each row is placed
with a cursor move, so the file paints the same in ANSI.SYS (which wraps at
once after column 80) and in a terminal that wraps late. Blank black cells are
skipped with cursor moves. Every file ends with Ctrl-Z and a SAUCE record.
Row 24 is left alone: it is the door's status line.

The .CFG files are the 27-line chatter definitions with CR LF line ends. The
window rectangles, the name fields and the clock are declared once here and
used both to leave their areas empty in the picture and to write the .CFG, so
the two always agree.

Usage: demo/tools/make_chatters.py [output directory, default demo/]
Python 3 standard library only.
"""
from __future__ import annotations

import sys
from dataclasses import dataclass, field
from pathlib import Path

COLUMNS = 80
ROWS = 23  # rows 1..23; row 24 belongs to the status line
HEADER = "\u2261 [ZEK]'s Lorvex 2.1 Chatter definition file \u2261"
NAME_MACRO_WIDTH = 26
SAUCE_DATE = "20261222"

# PC colour numbers to ANSI colour numbers (PC: blue is 1, ANSI: red is 1).
PC_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]


@dataclass
class Rect:
    left: int
    top: int
    right: int
    bottom: int


@dataclass
class Chatter:
    number: int
    description: str
    windows: tuple[Rect, Rect]
    upper: int
    lower: int
    digits: int
    punct: int
    rest: int
    clock: tuple[int, int] | None = None  # (column, row)
    clock_color: int = 0x0F
    colon_color: int = 0x87
    names: tuple[tuple[int, int, int], tuple[int, int, int]] | None = None  # (column, row, align)
    templates: tuple[str, str] = ("@X09[@X0B~s@X09]", "@X09[@X0B~u@X09]")
    title: str = ""
    author: str = "the Lorvex team"


class Canvas:
    def __init__(self) -> None:
        self.cells = [[(" ", 0x07) for _ in range(COLUMNS)] for _ in range(ROWS)]

    def put(self, column: int, row: int, text: str, attribute: int) -> None:
        for offset, glyph in enumerate(text):
            c = column + offset
            if 1 <= c <= COLUMNS and 1 <= row <= ROWS:
                self.cells[row - 1][c - 1] = (glyph, attribute)

    def fill(self, left: int, top: int, right: int, bottom: int, glyph: str, attribute: int) -> None:
        for row in range(top, bottom + 1):
            self.put(left, row, glyph * (right - left + 1), attribute)

    def centre(self, row: int, text: str, attribute: int, left: int = 1, right: int = COLUMNS) -> int:
        column = left + (right - left + 1 - len(text)) // 2
        self.put(column, row, text, attribute)
        return column

    def pieces(self, column: int, row: int, parts: list[tuple[str, int]]) -> int:
        for text, attribute in parts:
            self.put(column, row, text, attribute)
            column += len(text)
        return column


def double_box(canvas: Canvas, left: int, top: int, right: int, bottom: int, attribute: int) -> None:
    inner = right - left - 1
    canvas.put(left, top, "\u2554" + "\u2550" * inner + "\u2557", attribute)
    for row in range(top + 1, bottom):
        canvas.put(left, row, "\u2551", attribute)
        canvas.put(right, row, "\u2551", attribute)
    canvas.put(left, bottom, "\u255a" + "\u2550" * inner + "\u255d", attribute)


def label(canvas: Canvas, column: int, row: int, text: str, frame: int, letters: int) -> None:
    """A caption set into a frame line: ═[ text ]═"""
    canvas.pieces(column, row, [("[", frame), (" " + text + " ", letters), ("]", frame)])


def shade_bar(canvas: Canvas, row: int, dark: int, light: int) -> None:
    """A full-width bar that fades from solid blocks at both edges to light shade in the middle."""
    ramp = [("\u2588", dark), ("\u2593", dark), ("\u2592", dark), ("\u2591", dark), ("\u2591", light)]
    for i, (glyph, attribute) in enumerate(ramp):
        canvas.put(1 + i, row, glyph, attribute)
        canvas.put(COLUMNS - i, row, glyph, attribute)


def footer(canvas: Canvas, row: int, dark: int, key: int, text: int) -> None:
    shade_bar(canvas, row, dark, dark)
    parts = [("^O", key), (" help    ", text), ("^R", key), (" redraw    ", text), ("^W", key), (" clear window", text)]
    width = sum(len(t) for t, _ in parts)
    canvas.pieces(1 + (COLUMNS - width) // 2, row, parts)


def capsule(canvas: Canvas, row: int, parts: list[tuple[str, int]], left: int = 1, right: int = COLUMNS) -> None:
    """Texts on a coloured band, centred, with half blocks rounding its ends."""
    width = sum(len(text) for text, _ in parts)
    start = left + (right - left + 1 - width) // 2
    cap = (parts[0][1] >> 4) & 0x07
    canvas.put(start - 1, row, "\u2590", cap)
    canvas.put(start + width, row, "\u258c", cap)
    canvas.pieces(start, row, parts)


def blank_rect(canvas: Canvas, rect: Rect, attribute: int) -> None:
    canvas.fill(rect.left, rect.top, rect.right, rect.bottom, " ", attribute)


# ---------------------------------------------------------------- the chatters


def chatter_side_by_side() -> tuple[Chatter, Canvas]:
    """LORVEX1: two framed windows side by side, a name centred over each."""
    chatter = Chatter(
        number=1,
        description="Lorvex: side by side, with names",
        windows=(Rect(3, 5, 38, 21), Rect(43, 5, 78, 21)),
        upper=0x0F, lower=0x07, digits=0x0E, punct=0x0B, rest=0x0D,
        names=((7, 3, 2), (47, 3, 2)),
        title="Lorvex side by side",
    )
    frame, rule, caption = 0x09, 0x01, 0x0B
    canvas = Canvas()
    shade_bar(canvas, 1, 0x01, 0x01)
    capsule(canvas, 1, [(" L O R V E X ", 0x1F), (" 2.1 ", 0x1B)])
    for left in (1, 41):
        right = left + 39
        double_box(canvas, left, 2, right, 22, frame)
        canvas.put(left, 4, "\u255f" + "\u2500" * 38 + "\u2562", frame)
        canvas.put(left + 1, 4, "\u2500" * 38, rule)
    label(canvas, 3, 22, "Sysop", frame, caption)
    label(canvas, 43, 22, "Caller", frame, caption)
    footer(canvas, 23, 0x01, 0x0B, 0x03)
    return chatter, canvas


def chatter_stacked() -> tuple[Chatter, Canvas]:
    """LORVEX2: one blue window above the other in one frame, with a clock."""
    chatter = Chatter(
        number=2,
        description="Lorvex: one above the other, with clock",
        windows=(Rect(3, 3, 78, 11), Rect(3, 13, 78, 21)),
        upper=0x1F, lower=0x17, digits=0x1E, punct=0x1B, rest=0x1D,
        clock=(74, 1), clock_color=0x1F, colon_color=0x9E,
        names=None, templates=("@X1B[@X1E~s@X1B]", "@X1B[@X1E~u@X1B]"),
        title="Lorvex one above the other",
    )
    frame, caption, bar = 0x1B, 0x1E, 0x1F
    canvas = Canvas()
    canvas.put(1, 1, "\u2591\u2592\u2593", 0x01)
    canvas.fill(4, 1, 80, 1, " ", bar)
    canvas.pieces(7, 1, [("LORVEX 2.1", 0x1E), ("  \u00b7  split-screen chat", 0x17)])
    canvas.put(70, 1, "\u2502", 0x19)
    canvas.fill(1, 2, 80, 22, " ", 0x17)
    double_box(canvas, 1, 2, 80, 22, frame)
    canvas.put(1, 12, "\u2560" + "\u2550" * 78 + "\u2563", frame)
    label(canvas, 4, 2, "Sysop", frame, caption)
    label(canvas, 4, 12, "Caller", frame, caption)
    footer(canvas, 23, 0x01, 0x0E, 0x07)
    return chatter, canvas


def chatter_framed() -> tuple[Chatter, Canvas]:
    """LORVEX3: a solid frame, both names and the clock in its title bar."""
    chatter = Chatter(
        number=3,
        description="Lorvex: framed, clock and both names",
        windows=(Rect(4, 4, 77, 12), Rect(4, 14, 77, 21)),
        upper=0x0F, lower=0x07, digits=0x0D, punct=0x05, rest=0x0B,
        clock=(38, 2), clock_color=0x0F, colon_color=0x8D,
        names=((4, 2, 0), (50, 2, 1)),
        templates=("@X05[@X0D~s@X05]", "@X05[@X0D~u@X05]"),
        title="Lorvex framed",
    )
    solid = 0x05
    canvas = Canvas()
    canvas.put(1, 1, "\u2588" + "\u2580" * 78 + "\u2588", solid)
    for row in range(2, 22):
        canvas.put(1, row, "\u2588", solid)
        canvas.put(80, row, "\u2588", solid)
    canvas.put(1, 22, "\u2588" + "\u2584" * 78 + "\u2588", solid)
    canvas.put(2, 3, "\u2580" * 78, solid)
    canvas.put(34, 2, "\u2591\u2592\u2593", solid)
    canvas.put(44, 2, "\u2593\u2592\u2591", solid)
    canvas.put(2, 13, "\u2591" * 78, solid)
    capsule(canvas, 13, [(" \u2261 ", 0x5F), ("L O R V E X", 0x5D), (" \u2261 ", 0x5F)], 2, 79)
    canvas.put(1, 23, "\u2591" * COLUMNS, solid)
    capsule(canvas, 23, [("  ^O", 0x5F), (" help   ", 0x5D), ("^R", 0x5F), (" redraw   ", 0x5D),
                         ("^W", 0x5F), (" clear window  ", 0x5D)])
    return chatter, canvas


# ---------------------------------------------------------------- checks


def reserved_width(template: str) -> int:
    """A name field's width: the template's printed width with 26 for each "~" pair."""
    width, i = 0, 0
    while i < len(template):
        c = template[i]
        if c == "@" and template[i + 1:i + 2] == "X":
            i += 4
        elif c == "@":
            width += 2 if i + 1 < len(template) else 0
            i += 2
        elif c == "~":
            width += NAME_MACRO_WIDTH if i + 1 < len(template) else 0
            i += 2
        else:
            width += 1
            i += 1
    return width


def empty_areas(chatter: Chatter) -> list[tuple[Rect, int]]:
    """The cells the door writes over, with the attribute their blanks take."""
    areas = [(rect, chatter.lower) for rect in chatter.windows]
    if chatter.clock:
        column, row = chatter.clock
        areas.append((Rect(column, row, column + 4, row), -1))
    if chatter.names:
        for (column, row, _), template in zip(chatter.names, chatter.templates):
            areas.append((Rect(column, row, column + reserved_width(template) - 1, row), -1))
    return areas


def clear_areas(chatter: Chatter, canvas: Canvas) -> None:
    """Leaves the windows blank in LowerColor, and the clock and name fields blank in their row's colour."""
    for rect, attribute in empty_areas(chatter):
        if attribute < 0:
            attribute = canvas.cells[rect.top - 1][rect.left - 2][1] & 0xF0 | 0x07
        blank_rect(canvas, rect, attribute)


def check(chatter: Chatter) -> None:
    for rect in chatter.windows:
        assert 1 <= rect.left < rect.right <= 79 and 1 <= rect.top <= rect.bottom <= ROWS, rect
    for rect, _ in empty_areas(chatter):
        assert 1 <= rect.left and rect.right <= COLUMNS and 1 <= rect.top <= ROWS, rect
    assert len(chatter.description) <= 40
    assert all(len(t) <= 79 for t in chatter.templates)


# ---------------------------------------------------------------- writing


def sgr(previous: int | None, attribute: int) -> str:
    """The escape that takes the terminal from one PC attribute to another."""
    fg, bg = PC_TO_ANSI[attribute & 7], PC_TO_ANSI[(attribute >> 4) & 7]
    bold, blink = bool(attribute & 0x08), bool(attribute & 0x80)
    if previous is None or (previous & 0x08 and not bold) or (previous & 0x80 and not blink):
        codes = ["0"] + (["1"] if bold else []) + (["5"] if blink else []) + [f"3{fg}", f"4{bg}"]
    else:
        codes = []
        if bold and not previous & 0x08:
            codes.append("1")
        if blink and not previous & 0x80:
            codes.append("5")
        if fg != PC_TO_ANSI[previous & 7]:
            codes.append(f"3{fg}")
        if bg != PC_TO_ANSI[(previous >> 4) & 7]:
            codes.append(f"4{bg}")
        if not codes:
            return ""
    return "\x1b[" + ";".join(codes) + "m"


def is_skippable(cell: tuple[str, int]) -> bool:
    """A blank on black: the cleared screen already shows it."""
    glyph, attribute = cell
    return glyph == " " and attribute & 0x70 == 0


def encode_row(cells: list[tuple[str, int]], row: int, attribute: int | None) -> tuple[str, int | None]:
    """One row: a cursor move to its start, runs of blank black cells skipped forward."""
    end = max((i + 1 for i, cell in enumerate(cells) if not is_skippable(cell)), default=0)
    if end == 0:
        return "", attribute
    out = [f"\x1b[{row}H"]
    column = 0
    while column < end:
        run = column
        while run < end and is_skippable(cells[run]):
            run += 1
        if run - column >= 3:
            out.append(f"\x1b[{run - column}C")
            column = run
            continue
        glyph, cell_attribute = cells[column]
        out.append(sgr(attribute, cell_attribute) + glyph)
        attribute = cell_attribute
        column += 1
    return "".join(out), attribute


def sauce(chatter: Chatter, size: int) -> bytes:
    def text(value: str, width: int) -> bytes:
        return value.encode("cp437")[:width].ljust(width, b" ")

    record = b"SAUCE00" + text(chatter.title, 35) + text(chatter.author, 20) + text("Lorvex", 20)
    record += SAUCE_DATE.encode("ascii") + size.to_bytes(4, "little")
    record += bytes([1, 1])  # character data, ANSi
    record += (80).to_bytes(2, "little") + ROWS.to_bytes(2, "little") + bytes(4)
    record += bytes([0, 0])  # no comments, no flags
    record += b"IBM VGA".ljust(22, b"\0")
    assert len(record) == 128
    return b"\x1a" + record


def ansi_bytes(chatter: Chatter, canvas: Canvas) -> bytes:
    parts = ["\x1b[0m\x1b[2J"]
    attribute: int | None = 0x07
    for row in range(1, ROWS + 1):
        text, attribute = encode_row(canvas.cells[row - 1], row, attribute)
        parts.append(text)
    parts.append("\x1b[0m")
    body = "".join(parts).encode("cp437")
    return body + sauce(chatter, len(body))


def cfg_bytes(chatter: Chatter) -> bytes:
    sysop, caller = chatter.windows
    clock_column, clock_row = chatter.clock if chatter.clock else (0, 1)
    if chatter.names:
        (c0, r0, a0), (c1, r1, a1) = chatter.names
    else:
        (c0, r0, a0), (c1, r1, a1) = (0, 1, 0), (40, 1, 0)
    values: list[object] = [
        HEADER,
        sysop.left, sysop.top, sysop.right, sysop.bottom,
        caller.left, caller.top, caller.right, caller.bottom,
        chatter.upper, chatter.lower, chatter.digits, chatter.punct, chatter.rest,
        clock_column, clock_row, chatter.clock_color, chatter.colon_color,
        chatter.description,
        c0, r0, c1, r1,
        chatter.templates[0], chatter.templates[1],
        a0, a1,
    ]
    assert len(values) == 27
    return "".join(f"{value}\r\n" for value in values).encode("cp437")


def preview(canvas: Canvas) -> str:
    """The picture as UTF-8 text, for a look in a terminal without colours."""
    return "\n".join("".join(glyph for glyph, _ in row) for row in canvas.cells)


def main() -> None:
    arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
    out = Path(arguments[0]) if arguments else Path(__file__).resolve().parent.parent
    out.mkdir(parents=True, exist_ok=True)
    for make in (chatter_side_by_side, chatter_stacked, chatter_framed):
        chatter, canvas = make()
        check(chatter)
        clear_areas(chatter, canvas)
        (out / f"LORVEX{chatter.number}.ANS").write_bytes(ansi_bytes(chatter, canvas))
        (out / f"LORVEX{chatter.number}.CFG").write_bytes(cfg_bytes(chatter))
        if "--preview" in sys.argv:
            print(preview(canvas))


if __name__ == "__main__":
    main()
