#!/usr/bin/env python3
"""Writes demo/LORVEX.ABV, the demo home's abbreviations, in code page 437 with DOS line ends.

Each abbreviation is a line followed by its expansion; the file ends with the
end mark. The door matches abbreviations whatever their letter case.
"""
from pathlib import Path

END_MARK = "≡LAST LINE≡"
LINE_ROOM = 40

ABBREVIATIONS = [
    ("afaik", "as far as I know"),
    ("afk", "away from keyboard"),
    ("asap", "as soon as possible"),
    ("bbl", "be back later"),
    ("brb", "be right back"),
    ("btw", "by the way"),
    ("cu", "see you"),
    ("cya", "see ya"),
    ("fyi", "for your information"),
    ("gg", "good game"),
    ("gl", "good luck"),
    ("gtg", "got to go"),
    ("hf", "have fun"),
    ("idk", "I don't know"),
    ("iirc", "if I remember correctly"),
    ("imho", "in my humble opinion"),
    ("imo", "in my opinion"),
    ("irl", "in real life"),
    ("jk", "just kidding"),
    ("lol", "laughing out loud"),
    ("nm", "never mind"),
    ("np", "no problem"),
    ("omg", "oh my goodness"),
    ("otoh", "on the other hand"),
    ("pls", "please"),
    ("rotfl", "rolling on the floor laughing"),
    ("tia", "thanks in advance"),
    ("ttyl", "talk to you later"),
    ("ty", "thank you"),
    ("wb", "welcome back"),
    ("yw", "you're welcome"),
]


def main():
    lines = []
    for short, expansion in ABBREVIATIONS:
        assert len(short) <= 15 and len(expansion) < LINE_ROOM, short
        lines += [short, expansion]
    lines.append(END_MARK)
    target = Path(__file__).resolve().parent.parent / "LORVEX.ABV"
    target.write_bytes("".join(line + "\r\n" for line in lines).encode("cp437"))


if __name__ == "__main__":
    main()
