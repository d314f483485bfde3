#!/usr/bin/env python3
"""Writes demo/LORVEX.INI, the demo home's settings, in code page 437 with DOS line ends."""
from pathlib import Path

INI = r"""; LORVEX.INI - settings of the Lorvex chat door (demo home)
;
; One key per line: "Key = value", "Key value" or "Key" alone. Key names are
; not case sensitive; lines starting with ";" are comments. A switch is ON
; when its key is present, whatever its value: comment it out to turn it off.
; The door caches this file in LORVEX.BCF and reads it again when it changes.

; Directory of the chatters, keyword files and abbreviations. Left out, the
; door uses the host's home directory. Give it in full, not relative.
; LorvexPath = /srv/bbs/lorvex/

; Chatters (layouts) LORVEX1 .. LORVEX<NumChatters>; required.
NumChatters = 3
DefaultChatter = 1
; Pick a chatter at random at every chat (switch).
; RandomChatter

; Colour mode at start: 0 Normal, 1 FreakOut, 2 Fade, 3 MaftFade (Ctrl-F steps).
ColorMode = 0
; Fade palette at start, 0..7 (Ctrl-P steps).
FadeRange = 1
; Milliseconds between the three MaftFade frames.
MaftDelay = 30

; Stop the caller's time while chatting (switch).
FreezeTime
; Keep a conversation log in LORVEX.LOG (switch; Ctrl-T toggles).
Logging

; Lowest security level that may add abbreviations from the Ctrl-L screen.
AddAbbrevLevel = 10

; Alternate character set: one replacement for each letter A..Z and a..z.
AltUpperCase = ÄßÇDÉFGHIJKLMÑÖPQRSTÜVWXYZ
AltLowerCase = äbçdéƒghïjklmñöpqrstüvwxÿz
; Start with the alternate set on (switch; Ctrl-A toggles).
; AltCharSet

; Ctrl-G rings the bell (switches).
Sysop_CTRL-G
; User_CTRL-G

; Eliza: keyword file LORVEX.EL<n> for Ctrl-E in a sysop chat (required),
; the longest pause before each typed character (ms), and one typing error in
; about every ElizaErrorRate characters.
CTRL-E_Eliza = 1
ElizaTypeRate = 200
ElizaErrorRate = 35
; Type a greeting at the start of every chat, also without Eliza (switch).
; StartUpLine

; PEX run after every full-screen display, looked up in the host's PEX directory.
EnterPEX = enterpex

; The caller's ESC ends the chat (switch); ElizaESC: only while Eliza answers.
; UserESC
ElizaESC
; The caller may use Ctrl-A, Ctrl-F and Ctrl-P too (switch).
UserTypingMode

; The sysop's alias, for the ~S macro of name templates.
SysopAlias = The Sysop

; Rows kept when a window scrolls; negative: rows freed at each scroll.
KeepLines = 3

; Status line at start: 0 keys, 1 time, 2 title, 3 memory, 4 custom, 9 random.
DefaultStatLine = 0
CustomStatLine = Welcome to the Lorvex demo - have a nice chat!
; Status line colours (PC attributes, decimal).
StatNormalColor = 95
StatHighColor = 91
StatElizaColor = 222
StatLoggingColor = 221
StatMonologueColor = 218

; Fade palettes: FadeColor[p][k] is the foreground of step k (0..3) of palette p.
"""

PALETTES = [
    (8, 7, 15, 15),    # grey to white
    (1, 9, 11, 15),    # blue to cyan
    (4, 12, 14, 15),   # embers
    (2, 10, 14, 15),   # spring
    (5, 13, 15, 15),   # violet
    (3, 11, 15, 15),   # sea
    (6, 14, 15, 15),   # sunrise
    (15, 14, 12, 4),   # burning out
]


def main() -> None:
    lines = INI.splitlines()
    for p, palette in enumerate(PALETTES):
        for k, colour in enumerate(palette):
            lines.append(f"FadeColor[{p}][{k}] = {colour}")
    text = "\r\n".join(lines) + "\r\n"
    target = Path(__file__).resolve().parent.parent / "LORVEX.INI"
    target.write_bytes(text.encode("cp437"))


if __name__ == "__main__":
    main()
