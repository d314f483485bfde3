#!/usr/bin/env python3
"""Writes demo/AFTERELZ.ANS, the screen a caller sees after a chat with Eliza (code page 437, ANSI)."""
from pathlib import Path

ESC = "\x1b["


def line(text: str) -> str:
    return text + "\r\n"


def main() -> None:
    width = 58
    left = " " * 10
    rows = [
        "",
        "You have been chatting with ELIZA,",
        "the automatic responder of this BBS.",
        "",
        "The sysop was away from the keyboard, so she",
        "kept you company. Leave a message if you like:",
        "the sysop reads every one of them.",
        "",
    ]
    out = ESC + "0m" + ESC + "2J" + ESC + "1;1H" + "\r\n\r\n"
    out += line(left + ESC + "1;35m" + "╔" + "═" * width + "╗")
    for text in rows:
        colour = "1;37m" if text.startswith("You") else "0;37m"
        out += line(left + ESC + "1;35m║" + ESC + colour + text.center(width) + ESC + "1;35m║")
    out += line(left + ESC + "1;35m" + "╚" + "═" * width + "╝")
    out += ESC + "0m\r\n"
    target = Path(__file__).resolve().parent.parent / "AFTERELZ.ANS"
    target.write_bytes(out.encode("cp437") + b"\x1a")


if __name__ == "__main__":
    main()
