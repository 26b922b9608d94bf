#!/usr/bin/env python3
"""Writes the sample story's chat media under assets/free/media/.

- fotos/azotea.png: a rooftop at dusk, drawn pixel by pixel (PNG written with zlib).
- video/patio.ogv: a three-second Ogg Theora clip of a bouncing ball, encoded by the
  GStreamer plugins the game already needs (gstreamer1.0-plugins-base), driven through
  ctypes, so no encoder program is required.
- audio/nota_vivav.wav: a six-second "voice note" of soft synthetic tones.

Running it again writes the same picture and sound; the clip differs only in its random Ogg
stream serial number. Run from anywhere:
python3 tools/make_chat_media.py
"""
import ctypes
import math
import os
import struct
import sys
import wave
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "free", "media")


# ---------------------------------------------------------------- picture

def write_png(path, width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def lerp(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def rooftop(width=720, height=960):
    sky_top, sky_mid, sky_low = (38, 30, 74), (201, 92, 96), (250, 178, 102)
    sun_c, sun_r = (width * 0.62, height * 0.52), width * 0.11
    # Building outlines: (left, right, top) in pixels; windows on a grid.
    buildings = [(0, 150, 560), (130, 260, 640), (250, 330, 600), (320, 470, 520),
                 (460, 560, 660), (550, 720, 580)]
    roof_y = int(height * 0.80)
    rows = []
    for y in range(height):
        t = y / height
        sky = lerp(sky_top, sky_mid, t / 0.55) if t < 0.55 else lerp(sky_mid, sky_low, (t - 0.55) / 0.45)
        row = bytearray()
        for x in range(width):
            c = sky
            d = math.hypot(x - sun_c[0], y - sun_c[1])
            if d < sun_r:
                c = (255, 224, 150)
            elif d < sun_r * 1.8:
                glow = 1.0 - (d - sun_r) / (sun_r * 0.8)
                c = lerp(c, (255, 214, 140), 0.55 * glow * glow)
            for left, right, top in buildings:
                if left <= x < right and y >= top:
                    c = (28, 24, 44)
                    wx, wy = (x - left) % 26, (y - top) % 34
                    if 8 <= wx < 18 and 10 <= wy < 24 and y < roof_y - 10 and ((x // 26 + y // 34) % 3):
                        c = (255, 196, 110)
                    break
            if y >= roof_y:
                # The terrace in front: tiles with a railing.
                c = (70, 52, 60) if ((x // 48 + (y - roof_y) // 24) % 2) else (82, 60, 66)
                if y < roof_y + 6 or (y < roof_y + 60 and x % 60 < 5):
                    c = (20, 18, 30)
            row += bytes(c)
        rows.append(row)
    return width, height, rows


# ---------------------------------------------------------------- sound

def voice_note(path, seconds=6.0, rate=11025):
    notes = [392.0, 440.0, 523.25, 440.0, 349.23, 392.0]
    samples = []
    per_note = seconds / len(notes)
    for i in range(int(seconds * rate)):
        t = i / rate
        k = min(int(t / per_note), len(notes) - 1)
        local = t - k * per_note
        env = min(1.0, local / 0.03) * math.exp(-2.2 * local) * min(1.0, (seconds - t) / 0.05)
        f = notes[k]
        v = 0.45 * env * (math.sin(2 * math.pi * f * t) + 0.3 * math.sin(2 * math.pi * 2 * f * t))
        samples.append(int(max(-1.0, min(1.0, v)) * 32767))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))


# ---------------------------------------------------------------- video

GST_STATE_NULL, GST_STATE_PLAYING = 1, 4
GST_MESSAGE_EOS, GST_MESSAGE_ERROR = 1 << 0, 1 << 1
MESSAGE_TYPE_OFFSET = 64  # GstMessage.type follows the 64-byte GstMiniObject


def encode_clip(path):
    try:
        gst = ctypes.CDLL("libgstreamer-1.0.so.0")
    except OSError as e:
        sys.exit("make_chat_media: GStreamer is not installed (%s)" % e)
    gst.gst_init(None, None)
    gst.gst_parse_launch.restype = ctypes.c_void_p
    gst.gst_parse_launch.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
    gst.gst_element_set_state.argtypes = [ctypes.c_void_p, ctypes.c_int]
    gst.gst_element_get_bus.restype = ctypes.c_void_p
    gst.gst_element_get_bus.argtypes = [ctypes.c_void_p]
    gst.gst_bus_timed_pop_filtered.restype = ctypes.c_void_p
    gst.gst_bus_timed_pop_filtered.argtypes = [ctypes.c_void_p, ctypes.c_uint64, ctypes.c_int]
    pipeline = (
        "videotestsrc num-buffers=45 pattern=ball animation-mode=frames "
        "background-color=0xff2b2440 foreground-color=0xffffc46e "
        "! video/x-raw,width=320,height=240,framerate=15/1 "
        "! theoraenc quality=40 ! oggmux ! filesink location=%s" % path
    ).encode()
    error = ctypes.c_void_p()
    element = gst.gst_parse_launch(pipeline, ctypes.byref(error))
    if not element or error.value:
        sys.exit("make_chat_media: the Theora encoder or Ogg muxer is missing")
    gst.gst_element_set_state(element, GST_STATE_PLAYING)
    bus = gst.gst_element_get_bus(element)
    message = gst.gst_bus_timed_pop_filtered(bus, 30 * 10**9, GST_MESSAGE_EOS | GST_MESSAGE_ERROR)
    kind = ctypes.c_int.from_address(message + MESSAGE_TYPE_OFFSET).value if message else 0
    gst.gst_element_set_state(element, GST_STATE_NULL)
    if kind != GST_MESSAGE_EOS:
        sys.exit("make_chat_media: encoding the clip failed")


def main():
    for sub in ("fotos", "video", "audio"):
        os.makedirs(os.path.join(OUT, sub), exist_ok=True)
    write_png(os.path.join(OUT, "fotos", "azotea.png"), *rooftop())
    voice_note(os.path.join(OUT, "audio", "nota_vivav.wav"))
    encode_clip(os.path.join(OUT, "video", "patio.ogv"))
    print("make_chat_media: wrote", OUT)


if __name__ == "__main__":
    main()
