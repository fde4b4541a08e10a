"""A small Standard MIDI File (format 1) writer for the music generator.

Notes are given in beats (quarter notes); the writer turns them into
delta-timed events at 480 ticks per beat.
"""

import struct

TICKS_PER_BEAT = 480


def _varlen(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


class Track:
    def __init__(self, name, channel, program=None, volume=100, pan=64, reverb=40):
        self.name = name
        self.channel = channel
        self.events = []  # (tick, order, bytes); order keeps note-offs before note-ons at one tick
        if program is not None:
            self.events.append((0, 0, bytes([0xC0 | channel, program])))
        self.events.append((0, 0, bytes([0xB0 | channel, 7, volume])))
        self.events.append((0, 0, bytes([0xB0 | channel, 10, pan])))
        self.events.append((0, 0, bytes([0xB0 | channel, 91, reverb])))
        self.events.append((0, 0, bytes([0xB0 | channel, 93, 0])))  # no chorus: keeps loops periodic

    def note(self, start_beats, length_beats, pitch, velocity):
        on = int(round(start_beats * TICKS_PER_BEAT))
        off = int(round((start_beats + length_beats) * TICKS_PER_BEAT))
        pitch = max(0, min(127, int(pitch)))
        velocity = max(1, min(127, int(velocity)))
        self.events.append((on, 2, bytes([0x90 | self.channel, pitch, velocity])))
        self.events.append((max(on + 1, off), 1, bytes([0x80 | self.channel, pitch, 0])))

    def encode(self):
        data = bytearray()
        name = self.name.encode("ascii")
        data += _varlen(0) + bytes([0xFF, 0x03]) + _varlen(len(name)) + name
        last = 0
        for tick, _, payload in sorted(self.events, key=lambda e: (e[0], e[1])):
            data += _varlen(tick - last) + payload
            last = tick
        data += _varlen(0) + bytes([0xFF, 0x2F, 0x00])
        return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def write(path, tracks, bpm):
    tempo = int(round(60_000_000 / bpm))
    head = bytearray()
    head += _varlen(0) + bytes([0xFF, 0x51, 0x03]) + tempo.to_bytes(3, "big")
    head += _varlen(0) + bytes([0xFF, 0x58, 0x04, 4, 2, 24, 8])
    head += _varlen(0) + bytes([0xFF, 0x2F, 0x00])
    conductor = b"MTrk" + struct.pack(">I", len(head)) + bytes(head)
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks) + 1, TICKS_PER_BEAT))
        f.write(conductor)
        for t in tracks:
            f.write(t.encode())
