#!/usr/bin/env python3
"""Writes resources/tink.wav, the short chime the activity feed plays for new calls, leads and bookings.

A sine at 2093 Hz (C7) with a 4 ms rise and an exponential fall, plus a quiet fifth above it for a
brighter edge, 0.35 s of 16-bit mono at 22,050 Hz. The output is the same on every run, so the committed
file can be checked against this script: python3 tools/sounds/make-tink.py && git diff --stat.
"""
import math
import pathlib
import struct
import wave

RATE = 22050
SECONDS = 0.35
RISE = 0.004
DECAY = 0.06  # seconds for the level to fall to 1/e
PEAK = 0.5  # of full scale, so the chime never sounds louder than the system's own

def sample(t: float) -> float:
    level = min(t / RISE, 1.0) * math.exp(-t / DECAY)
    tone = math.sin(2 * math.pi * 2093 * t) + 0.25 * math.sin(2 * math.pi * 3136 * t)
    return PEAK * level * tone / 1.25

def main() -> None:
    path = pathlib.Path(__file__).resolve().parents[2] / "resources" / "tink.wav"
    frames = b"".join(struct.pack("<h", round(32767 * sample(i / RATE))) for i in range(int(RATE * SECONDS)))
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)

if __name__ == "__main__":
    main()
