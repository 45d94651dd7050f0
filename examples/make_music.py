#!/usr/bin/env python3
"""Writes the two small MIDI songs of music_player.zem (public-domain tunes).

The .mid files are committed; run this again only to change them:
    python3 examples/make_music.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
NOTE = {"ド": 60, "レ": 62, "ミ": 64, "ファ": 65, "ソ": 67, "ラ": 69, "シ": 71, "上ド": 72}


def varlen(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, (n & 0x7F) | 0x80)
        n >>= 7
    return bytes(out)


def song(title, notes, program, tempo_us=500000):
    ticks = 480
    track = b"\x00\xff\x03" + varlen(len(title.encode("cp932"))) + title.encode("cp932")
    track += b"\x00\xff\x51\x03" + struct.pack(">I", tempo_us)[1:]
    track += b"\x00" + bytes([0xC0, program])
    for name, beats in notes:
        length = int(ticks * beats)
        if name == "休":
            track += varlen(length) + bytes([0x80, 60, 0])
            continue
        track += b"\x00" + bytes([0x90, NOTE[name], 96])
        track += varlen(length) + bytes([0x80, NOTE[name], 0])
    track += b"\x00\xff\x2f\x00"
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, ticks)
    return header + b"MTrk" + struct.pack(">I", len(track)) + track


def parse(text):
    notes = []
    for word in text.split():
        name, _, beats = word.partition(":")
        notes.append((name, float(beats or 1)))
    return notes


SONGS = {
    "かえるの歌.mid": ("かえるの歌", 0,
                   "ド レ ミ ファ ミ レ ド:2 ミ ファ ソ ラ ソ ファ ミ:2 "
                   "ド:2 ド:2 ド:2 ド:2 ド:0.5 ド:0.5 レ:0.5 レ:0.5 ミ:0.5 ミ:0.5 ファ:0.5 ファ:0.5 ミ レ ド:2"),
    "きらきら星.mid": ("きらきら星", 10,
                   "ド ド ソ ソ ラ ラ ソ:2 ファ ファ ミ ミ レ レ ド:2 "
                   "ソ ソ ファ ファ ミ ミ レ:2 ソ ソ ファ ファ ミ ミ レ:2 "
                   "ド ド ソ ソ ラ ラ ソ:2 ファ ファ ミ ミ レ レ ド:2"),
}

for file, (title, program, text) in SONGS.items():
    with open(os.path.join(HERE, "music", file), "wb") as f:
        f.write(song(title, parse(text), program))
