#!/usr/bin/env python3
"""Writes the phone's four interface sounds under assets/free/global/sfx/.

Short synthetic blips: the click, the soft and the alert notification, and the typing tick.
The .ogg files are encoded with oggenc (Debian package vorbis-tools); the typing tick stays a
WAV. Run from anywhere: python3 tools/make_interface_sounds.py
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "free", "global", "sfx")


def tone(parts):
    """parts: list of (frequency Hz, duration s, amplitude 0..1, decay per second)."""
    samples = []
    for freq, duration, amp, decay in parts:
        n = int(RATE * duration)
        fade = max(1, int(RATE * 0.004))
        for i in range(n):
            t = i / RATE
            env = amp * math.exp(-decay * t)
            env *= min(1.0, i / fade, (n - i) / fade)  # no clicks at the edges
            samples.append(env * math.sin(2 * math.pi * freq * t))
    return samples


def silence(duration):
    return [0.0] * int(RATE * duration)


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))


def write_ogg(path, samples):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "sound.wav")
        write_wav(wav, samples)
        subprocess.run(["oggenc", "--quiet", "-q", "3", "--serial", "1", "--discard-comments", "-o", path, wav], check=True)


def main():
    os.makedirs(OUT, exist_ok=True)
    sounds = {
        "ui_click.ogg": tone([(1800, 0.035, 0.6, 60)]),
        "notif_soft.ogg": tone([(660, 0.12, 0.45, 6)]) + tone([(880, 0.22, 0.45, 9)]),
        "notif_alert.ogg": tone([(1040, 0.09, 0.6, 4)]) + silence(0.04) + tone([(1040, 0.09, 0.6, 4)])
        + silence(0.04) + tone([(1320, 0.16, 0.6, 6)]),
        "typing_tick.wav": tone([(3000, 0.012, 0.35, 150)]),
    }
    for name, samples in sounds.items():
        path = os.path.join(OUT, name)
        if name.endswith(".ogg"):
            write_ogg(path, samples)
        else:
            write_wav(path, samples)
        print(f"wrote {os.path.relpath(path, ROOT)} ({os.path.getsize(path)} bytes)")


if __name__ == "__main__":
    sys.exit(main())
