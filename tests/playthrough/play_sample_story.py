#!/usr/bin/env python3
"""Plays the sample story in a real window, the way a player does, and checks what a player
sees and keeps.

The built game runs under its own Xvfb server with a fresh per-user folder and is driven only
from outside, with xdotool (clicks, drags, key presses, closing the window); every check reads
a screenshot of the screen (ImageMagick's import) or the files the game keeps. Each step
prints one line and leaves its screenshot in the artifact folder. Waits poll the screen for
the change a step expects, with a timeout; nothing sleeps for a fixed time beyond the short
holds a gesture needs (a long press is a press held for 0.7 s).

    tests/playthrough/play_sample_story.py [--game build/phone-story] [--out build/playthrough]

Needs the Debian packages xvfb, xdotool and imagemagick (scripts/setup installs them).
"""
import argparse
import ctypes
import ctypes.util
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCREEN = (1280, 800)  # a laptop screen: the first window must fit it
PHONE_WIDTH = 590  # the phone's frame in a wide window

# Colours of the sample's screens, as drawn (red, green, blue).
CHAT_BACKGROUND = (15, 15, 19)
REPLY_FILL = (41, 41, 56)
YES_GREEN = (31, 115, 46)
INPUT_FILL = (31, 31, 31)
CHAT_HEADER = (26, 26, 37)
BANNER_PANEL = (31, 31, 40)
VIVAV_AVATAR = (227, 94, 150)  # the disc of her avatar, as a banner shows it
PLAYER_BUBBLE = (38, 115, 217)
CONFIRM_FILL = (108, 99, 255)  # the accent of the confirmation's Accept button
PHOTO_ICON_TOP = (234, 121, 86)  # the photo network's icon, a gradient down from orange
PHOTO_ICON_FOOT = (202, 67, 122)  # to magenta
AUTO_ON_TEXT = (128, 191, 255)  # the stage's AUTO button while auto mode is on
SETTINGS_CHECK = (102, 93, 238)  # the tick by the language in use


class Failure(Exception):
    pass


# ---------------------------------------------------------------- the X server and pictures

class Screen:
    """An Xvfb server of its own, and screenshots of it as raw RGB bytes."""

    def __init__(self, size):
        self.width, self.height = size
        read_fd, write_fd = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % size, "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        self.display = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("QT_QPA_PLATFORM", None)  # the game runs on the X server, not offscreen

    def run(self, *args, check=True):
        return subprocess.run(list(args), env=self.env, check=check, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL).stdout

    def grab(self):
        data = self.run("import", "-window", "root", "-depth", "8", "rgb:-")
        if len(data) != self.width * self.height * 3:
            raise Failure("screenshot of %d bytes" % len(data))
        return Picture(self.width, self.height, data)

    def close(self):
        self.server.terminate()
        try:
            self.server.wait(5)
        except subprocess.TimeoutExpired:
            self.server.kill()


class Picture:
    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def region_stats(self, box, step=4):
        """Distinct colours (coarsely) and their spread inside box (x0, y0, x1, y1)."""
        x0, y0, x1, y1 = box
        seen = set()
        for y in range(max(0, y0), min(self.height, y1), step):
            for x in range(max(0, x0), min(self.width, x1), step):
                r, g, b = self.pixel(x, y)
                seen.add((r >> 4, g >> 4, b >> 4))
        return len(seen)

    def difference(self, other, box, step=3):
        """Share of sampled pixels in box that differ visibly between two pictures."""
        x0, y0, x1, y1 = box
        changed = total = 0
        for y in range(max(0, y0), min(self.height, y1), step):
            for x in range(max(0, x0), min(self.width, x1), step):
                total += 1
                a, b = self.pixel(x, y), other.pixel(x, y)
                if max(abs(a[0] - b[0]), abs(a[1] - b[1]), abs(a[2] - b[2])) > 24:
                    changed += 1
        return changed / max(1, total)

    def save_png(self, path, box):
        x0, y0, x1, y1 = box
        rows = bytearray()
        for y in range(y0, y1):
            rows.append(0)
            rows.extend(self.data[(y * self.width + x0) * 3:(y * self.width + x1) * 3])

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", x1 - x0, y1 - y0, 8, 2, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 6))
                    + chunk(b"IEND", b""))


def near(colour, wanted, tolerance=10):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


def locate(picture, box, test, step=2):
    """The centre of the pixels in box (x0, y0, x1, y1) that pass test, or None."""
    xs, ys = [], []
    x0, y0, x1, y1 = box
    for y in range(max(0, y0), min(picture.height, y1), step):
        for x in range(max(0, x0), min(picture.width, x1), step):
            if test(picture.pixel(x, y)):
                xs.append(x)
                ys.append(y)
    if len(xs) < 8:
        return None
    return sum(xs) // len(xs), sum(ys) // len(ys)


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


def ask_window_to_close(display_name, window):
    """What a window manager's close button does: a WM_DELETE_WINDOW message to the window."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise Failure("cannot open the X display to close the window")
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.xclient.data[1] = 0  # CurrentTime
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


# ---------------------------------------------------------------- the game in its window

class Game:
    def __init__(self, screen, game, user_root, log_path, args=None, stdout=None):
        self.screen = screen
        self.log = open(log_path, "ab")
        args = args if args is not None else ["--content-root", ROOT, "--user-root", user_root]
        self.process = subprocess.Popen([game] + args, env=screen.env, stdout=stdout or self.log,
                                        stderr=self.log if stdout else subprocess.STDOUT)
        deadline = time.monotonic() + 20
        self.window = None
        while time.monotonic() < deadline and self.window is None:
            if self.process.poll() is not None:
                raise Failure("the game exited at start with code %d" % self.process.returncode)
            found = screen.run("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), check=False).split()
            if found:
                self.window = found[0].decode()
            else:
                time.sleep(0.1)
        if self.window is None:
            raise Failure("no game window within 20 s")
        geometry = dict(line.split("=", 1) for line in
                        screen.run("xdotool", "getwindowgeometry", "--shell", self.window).decode().split())
        self.x, self.y = int(geometry["X"]), int(geometry["Y"])
        self.width, self.height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
        if self.x < 0 or self.y < 0 or self.x + self.width > screen.width or self.y + self.height > screen.height:
            raise Failure("the window %dx%d+%d+%d does not fit the %dx%d screen"
                          % (self.width, self.height, self.x, self.y, screen.width, screen.height))
        framed = self.width > PHONE_WIDTH + 60 and self.height <= self.width
        self.phone_left = (self.width - PHONE_WIDTH) // 2 if framed else 0
        self.phone_width = PHONE_WIDTH if framed else self.width

    # Coordinates below are in the phone: x from its left edge, y from the window's top.
    def at(self, x, y):
        return self.x + self.phone_left + x, self.y + y

    def phone_box(self):
        return (self.x + self.phone_left, self.y, self.x + self.phone_left + self.phone_width, self.y + self.height)

    def pixel(self, picture, x, y):
        return picture.pixel(*self.at(x, y))

    def click(self, x, y):
        sx, sy = self.at(x, y)
        self.screen.run("xdotool", "mousemove", str(sx), str(sy), "click", "1")

    def drag(self, x, y0, y1, steps=8):
        sx, sy = self.at(x, y0)
        self.screen.run("xdotool", "mousemove", str(sx), str(sy), "mousedown", "1")
        for i in range(1, steps + 1):
            self.screen.run("xdotool", "mousemove", str(sx), str(sy + (y1 - y0) * i // steps))
            time.sleep(0.01)
        self.screen.run("xdotool", "mouseup", "1")

    def long_press(self, x, y, hold=0.7):
        sx, sy = self.at(x, y)
        self.screen.run("xdotool", "mousemove", str(sx), str(sy), "mousedown", "1")
        time.sleep(hold)  # the gesture itself: a press held past the 0.5 s long-press time
        self.screen.run("xdotool", "mouseup", "1")

    def key(self, name):
        """A key press on the keyboard, with the game's window holding the focus."""
        self.screen.run("xdotool", "windowfocus", "--sync", self.window, check=False)
        self.screen.run("xdotool", "key", name)

    def wheel(self, x, y, up, clicks=1):
        sx, sy = self.at(x, y)
        self.screen.run("xdotool", "mousemove", str(sx), str(sy), "click", "--repeat", str(clicks), "4" if up else "5")

    def close_window(self, timeout=15):
        """Closes the window the way a window manager's close button does."""
        ask_window_to_close(self.screen.display, int(self.window))
        try:
            self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the game did not quit within %d s of its window closing" % timeout)
        self.log.close()
        return self.process.returncode

    def kill(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()
        self.log.close()


# ---------------------------------------------------------------- steps

class Run:
    def __init__(self, screen, out):
        self.screen, self.out = screen, out
        self.game = None
        self.last = None
        self.count = 0
        self.started = time.monotonic()

    def grab(self):
        if self.game.process.poll() is not None:
            raise Failure("the game exited (code %d)" % self.game.process.returncode)
        return self.screen.grab()

    def wait(self, what, predicate, timeout=15.0, keep=True):
        """Polls the screen until predicate(picture) holds; returns that picture."""
        deadline = time.monotonic() + timeout
        while True:
            picture = self.grab()
            if predicate(picture):
                return picture
            if time.monotonic() > deadline:
                if keep:
                    self.save("timeout", picture)
                raise Failure("%s: not seen within %.0f s" % (what, timeout))
            time.sleep(0.05)

    def wait_change(self, what, since=None, share=0.01, timeout=15.0, box=None, keep=True):
        before = since or self.last
        box = box or self.game.phone_box()
        return self.wait(what, lambda p: p.difference(before, box) >= share, timeout, keep)

    def wait_still(self, what, quiet=0.5, timeout=15.0):
        """Waits until the screen stops changing for `quiet` seconds (animations, typing)."""
        box = self.game.phone_box()
        deadline = time.monotonic() + timeout
        previous, still_since = self.grab(), time.monotonic()
        while time.monotonic() - still_since < quiet:
            if time.monotonic() > deadline:
                raise Failure("%s: the screen kept changing for %.0f s" % (what, timeout))
            time.sleep(0.05)
            picture = self.grab()
            if picture.difference(previous, box, step=4) > 0.0005:
                previous, still_since = picture, time.monotonic()
        return previous

    def save(self, name, picture):
        path = os.path.join(self.out, "%02d_%s.png" % (self.count, name))
        box = self.game.phone_box() if self.game else (0, 0, picture.width, picture.height)
        # The whole window, so the frame's edges are in the picture too.
        if self.game:
            box = (self.game.x, self.game.y, self.game.x + self.game.width, self.game.y + self.game.height)
        picture.save_png(path, box)
        return path

    def step(self, name, picture, note="", changed=True):
        """Records a step: its screenshot must not be blank, and (unless the step only waited
        for something already there) must differ from the last."""
        self.count += 1
        box = self.game.phone_box()
        if picture.region_stats(box) < 3:
            self.save(name + "_blank", picture)
            raise Failure("%s: the phone shows a blank screen" % name)
        if changed and self.last is not None and picture.difference(self.last, box) < 0.002:
            self.save(name + "_unchanged", picture)
            raise Failure("%s: nothing changed on screen since the last step" % name)
        self.save(name, picture)
        self.last = picture
        print("step %02d %-28s ok  %5.1f s%s" % (self.count, name, time.monotonic() - self.started,
                                                ("  " + note) if note else ""), flush=True)


# ---------------------------------------------------------------- what the phone shows where

def reply_centre(game, index, count):
    """The centre of reply button index (0 = top) of count, as the chat view stacks them."""
    bottom = game.height - 102
    return game.phone_width // 2, bottom - (count - 1 - index) * 45 - 19


def replies_shown(game, count, dimmed=()):
    """Whether count reply buttons stand in the reply area (dimmed ones, locked replies, are
    not checked for their fill)."""
    def test(picture):
        for i in range(count):
            if i in dimmed:
                continue
            _, y = reply_centre(game, i, count)
            if not (near(game.pixel(picture, 24, y), REPLY_FILL, 6)
                    and near(game.pixel(picture, game.phone_width - 24, y), REPLY_FILL, 6)):
                return False
        # No further button above the top one.
        _, top = reply_centre(game, 0, count)
        return not near(game.pixel(picture, 24, top - 45), REPLY_FILL, 6)
    return test


def pick_reply(run, index, count, what):
    game = run.game
    picture = run.wait(what + " offered", replies_shown(game, count), timeout=30)
    run.step(what + "_offered", picture, changed=False)
    game.click(*reply_centre(game, index, count))
    run.step(what + "_picked", run.wait_change(what + " picked"))


BANNER_TOP = 34  # a banner over an app: under the 26 px status bar, plus 8


def banner_shown(game, picture):
    return all(near(game.pixel(picture, x, 40), BANNER_PANEL, 2) for x in (200, 300))


def post_banner_shown(game, picture):
    """Whether the banner's icon is the photo network's: orange at its top, magenta at its foot."""
    return near(game.pixel(picture, 35, 60), PHOTO_ICON_TOP, 20) and near(game.pixel(picture, 35, 80), PHOTO_ICON_FOOT, 20)


def wait_chat_banner(run, what, avatar, timeout=40):
    """Waits for the banner of a chat with the contact whose avatar has this colour, letting
    the banners of other apps go by (each is a step); returns the picture with the banner in
    and how many of the banners that went by were the photo network's new-post banners."""
    game = run.game
    deadline = time.monotonic() + timeout
    posts = 0
    while True:
        run.wait("a banner after the %s chat" % what, lambda p: banner_shown(game, p),
                 timeout=max(1.0, deadline - time.monotonic()))
        picture = run.wait_still("the banner's entrance", quiet=0.4)
        if not banner_shown(game, picture):
            continue
        # The avatar's disc, left of its initial.
        if near(game.pixel(picture, 38, 70), avatar, 20):
            return picture, posts
        if post_banner_shown(game, picture):
            posts += 1
            run.step(what + "_post_banner", picture, changed=False, note="the photo network's new-post banner")
        else:
            run.step(what + "_other_banner", picture, changed=False, note="a banner of another app")
        # It leaves by itself after 4.5 s; the chat's banner follows it.
        run.wait("the other banner to leave", lambda p: not banner_shown(game, p),
                 timeout=max(1.0, deadline - time.monotonic()))


def chat_header_shown(game, picture):
    return all(near(game.pixel(picture, x, 58), CHAT_HEADER, 4) for x in (250, 350))


def input_shown(game, picture):
    return near(game.pixel(picture, 35, game.height - 74), INPUT_FILL, 6)


def wait_chat_end(run, what):
    """A chat has ended when its input area has gone, no reply is offered and nothing moves."""
    game = run.game

    def ended(p):
        return not input_shown(game, p) and near(game.pixel(p, 35, game.height - 74), CHAT_BACKGROUND, 6)
    for _ in range(3):
        run.wait(what + " chat's end", ended, timeout=40)
        picture = run.wait_still(what + " chat's last rows", quiet=1.0, timeout=20)
        if ended(picture):
            return picture
    raise Failure("%s: the chat kept going" % what)


def choice_centre(game, index, count):
    """The centre of the stage's choice button index of count, stacked up from 204 px above
    the bottom, 48 px high and 10 px apart."""
    bottom = game.height - 204
    return game.phone_width // 2, bottom - (count - 1 - index) * 58 - 24


def stage_choice_shown(game, count):
    def test(picture):
        x, y = choice_centre(game, 0, count)
        _, y_last = choice_centre(game, count - 1, count)
        a, b = game.pixel(picture, 40, y), game.pixel(picture, 40, y_last)
        return max(a) < 90 and max(b) < 90 and near(a, b, 8) and not near(a, game.pixel(picture, 40, y - 29), 4)
    return test


# The stage's top bar, right to left from the phone's right edge: skip, AUTO, backlog, step back.
TOP_BAR_Y = 54
UNDO_X, BACKLOG_X, AUTO_X, SKIP_X = 380, 432, 493, 555


def text_box(game):
    """The stage's text box, in screen coordinates."""
    return (game.x + game.phone_left + 12, game.y + game.height - 190,
            game.x + game.phone_left + game.phone_width - 12, game.y + game.height - 40)


def wait_line_settled(run, what, since=None, timeout=10.0):
    """Waits for the text box to change from `since` (when given) and then to stop changing:
    a line fully typed out."""
    game = run.game
    box = text_box(game)
    if since is not None:
        run.wait_change(what, since=since, share=0.002, box=box, timeout=timeout)
    deadline = time.monotonic() + timeout
    previous, still_since = run.grab(), time.monotonic()
    while time.monotonic() - still_since < 0.6:
        if time.monotonic() > deadline:
            raise Failure("%s: the text box kept changing for %.0f s" % (what, timeout))
        time.sleep(0.05)
        picture = run.grab()
        if picture.difference(previous, box, step=2) > 0:
            previous, still_since = picture, time.monotonic()
    return previous


def auto_on(game, picture):
    button = (game.x + game.phone_left + AUTO_X - 25, game.y + TOP_BAR_Y - 8,
              game.x + game.phone_left + AUTO_X + 25, game.y + TOP_BAR_Y + 8)
    return locate(picture, button, lambda c: near(c, AUTO_ON_TEXT, 30), step=1) is not None


def try_stage_controls(run, name):
    """The top bar on the scene's first lines: a step back, the backlog opened and closed (by
    Escape, then by a press on its background), and AUTO on, going on by itself, and off."""
    game = run.game
    box = text_box(game)
    tap = (game.phone_width // 2, game.height - 120)
    first = wait_line_settled(run, "the scene's first line typed out")
    game.click(*tap)
    second = wait_line_settled(run, "the scene's second line", since=first)
    run.step(name + "_second_line", second)
    # Back one line (before the backlog: a step back right after closing it is lost, a known bug).
    game.click(UNDO_X, TOP_BAR_Y)
    back = wait_line_settled(run, "the line before, after a step back", since=second)
    if back.difference(first, box) > 0.01:
        # The first step back may only start the shown line over; the second reaches the one before.
        run.save(name + "_stepped_back_once", back)
        game.click(UNDO_X, TOP_BAR_Y)
        back = wait_line_settled(run, "the line before, after a second step back", since=back)
    if back.difference(first, box) > 0.01:
        run.save(name + "_undo_wrong", back)
        raise Failure("a step back did not bring the scene's first line back")
    run.step(name + "_stepped_back", back, note="the first line again")
    for closer in ("escape", "background"):
        game.click(BACKLOG_X, TOP_BAR_Y)
        shown = run.wait_change("the backlog", since=back, share=0.05)
        run.step(name + "_backlog_open", run.wait_still("the backlog's entrance"))
        if closer == "escape":
            game.key("Escape")
        else:
            game.click(game.phone_width // 2, game.height // 2)
        closed = run.wait("the backlog to close by " + closer,
                          lambda p: p.difference(back, box) < 0.01 and p.difference(shown, box) > 0.01, timeout=5)
        run.step(name + "_backlog_closed_" + closer, closed)
    game.click(AUTO_X, TOP_BAR_Y)
    picture = run.wait("AUTO on", lambda p: auto_on(game, p), timeout=5)
    run.step(name + "_auto_on", picture, changed=False, note="its text turned blue")
    # Auto mode takes over from the next line: one tap, then the lines go on by themselves.
    game.click(*tap)
    picture = wait_line_settled(run, "the line after the tap", since=picture)
    went_on = run.wait_change("the stage to go on by itself in auto mode", since=picture, share=0.002, box=box,
                              timeout=6)
    # Off while that line still types, so that its wait is a tap's (a line whose auto wait has
    # begun keeps waiting for it).
    game.click(AUTO_X, TOP_BAR_Y)
    run.step(name + "_auto_went_on", went_on, note="the next line without a tap")
    picture = run.wait("AUTO off", lambda p: not auto_on(game, p), timeout=5)
    run.step(name + "_auto_off", picture, changed=False)
    # A line whose auto wait had begun before the switch still goes on by itself (the setting
    # is read as each wait begins): let it, until the stage rests on a line waiting for a tap.
    run.wait_still("the stage resting on a line after auto mode", quiet=2.6, timeout=15)


def play_scene(run, name, choice, count=3, controls=False):
    """Clicks through the scene's lines to its choice, picks, and clicks on to its end; with
    controls, tries the top bar's buttons on the way and skips the scene's end."""
    game = run.game
    run.wait("the rooftop scene", lambda p: not near(game.pixel(p, game.phone_width // 2, game.height // 2),
                                                     CHAT_BACKGROUND, 8) and not input_shown(game, p), timeout=20)
    run.step(name + "_start", run.wait_still("the scene's first line"))
    if controls:
        try_stage_controls(run, name)
    # Inside the stage's text box, which lets taps through; once the scene is over, the
    # same spot is the chat's empty foot, where a stray click opens nothing.
    tap = (game.phone_width // 2, game.height - 120)
    for clicks in range(40):
        picture = run.grab()
        if stage_choice_shown(game, count)(picture):
            break
        game.click(*tap)
        run.wait_change("the scene's next line (click %d)" % (clicks + 1), share=0.002, timeout=5)
    else:
        run.save(name + "_stuck", picture)
        raise Failure("the scene offered no choice after 40 clicks")
    run.step(name + "_choice", picture, changed=False)
    game.click(*choice_centre(game, choice, count))
    run.step(name + "_picked", run.wait_change("the line after the choice", share=0.01))
    if controls:
        # Skip the rest: the question, Accept, and the chat comes back without another tap.
        game.click(SKIP_X, TOP_BAR_Y)
        picture = run.wait_change("the skip question", share=0.02)
        run.step(name + "_skip_question", run.wait_still("the skip question's entrance"))
        button = locate(run.last, game.phone_box(), lambda c: near(c, CONFIRM_FILL, 14))
        if not button:
            raise Failure("the skip question shows no Accept button")
        run.screen.run("xdotool", "mousemove", str(button[0]), str(button[1]), "click", "1")
        run.wait("the chat after the skipped scene", lambda p: chat_header_shown(game, p), timeout=8)
        run.step(name + "_over", run.wait_still("the chat after the scene"), note="skipped to its end")
        return
    for clicks in range(20):
        picture = run.grab()
        if chat_header_shown(game, picture):
            break
        game.click(*tap)
        try:
            run.wait_change("the scene's next line", since=picture, share=0.002, timeout=3, keep=False)
        except Failure:
            pass  # a click during a pause changes nothing; the next one goes on
    else:
        run.save(name + "_no_end", picture)
        raise Failure("the scene did not end after 20 more clicks")
    run.step(name + "_over", run.wait_still("the chat after the scene"))


def player_bubbles(game, picture):
    """Vertical ranges (top, bottom) of the player's bubbles on screen, top to bottom."""
    rows, ranges = [], []
    for y in range(90, game.height - 50, 2):
        if near(game.pixel(picture, game.phone_width - 30, y), PLAYER_BUBBLE, 14):
            rows.append(y)
    for y in rows:
        if ranges and y - ranges[-1][1] <= 4:
            ranges[-1][1] = y
        else:
            ranges.append([y, y])
    return [r for r in ranges if r[1] - r[0] >= 16]


def rewind_to_last_player_message(run):
    game = run.game
    for _ in range(12):
        picture = run.grab()
        bubbles = player_bubbles(game, picture)
        if bubbles:
            break
        game.wheel(game.phone_width // 2, game.height // 2, up=True, clicks=3)
        run.wait_still("the scroll", quiet=0.3)
    else:
        raise Failure("no message of the player's found above the scene")
    top, bottom = bubbles[-1]
    run.step("rewind_target", picture, changed=False)
    game.long_press(game.phone_width - 60, (top + bottom) // 2)
    run.wait_change("the rewind confirmation", share=0.02)
    # The button is found and pressed once the question's entrance is over, not mid-way.
    picture = run.wait_still("the rewind confirmation's entrance")
    run.step("rewind_confirm", picture)
    button = locate(picture, game.phone_box(), lambda c: near(c, CONFIRM_FILL, 14))
    if not button:
        raise Failure("the confirmation shows no confirm button")
    run.screen.run("xdotool", "mousemove", str(button[0]), str(button[1]), "click", "1")
    run.wait_change("the confirmation closing", since=picture, share=0.02, keep=False)
    run.step("rewound", run.wait_still("the rewound chat"))
    game.click(game.phone_width // 2, game.height // 2)  # a tap on the chat continues from there


def completed_nodes(slot, dialogue):
    try:
        with open(slot, encoding="utf-8") as f:
            record = json.load(f)
    except (OSError, ValueError) as error:
        raise Failure("the autosave %s cannot be read: %s" % (slot, error))
    protagonist = record.get("meta", {}).get("protagonist_id", "deda")
    return record.get("data", {}).get(protagonist, {}).get("completed_nodes", {}).get(dialogue, [])


def wait_saved_node(slot, dialogue, node, timeout=10.0):
    deadline = time.monotonic() + timeout
    while node not in completed_nodes(slot, dialogue):
        if time.monotonic() > deadline:
            raise Failure("the autosave lacks node %s of %s within %.0f s" % (node, dialogue, timeout))
        time.sleep(0.1)


# The settings app, in phone coordinates (its rows stand where its texts put them).
SETTINGS_TILE = (223, 297)  # on the home screen after the sample's chats: the second row's second tile
SETTINGS_BACK = (35, 54)
SAVE_SLOTS_ROW = (295, 98)
LANGUAGE_ROW = (295, 368)
SPANISH_ROW, ENGLISH_ROW = (295, 138), (295, 202)
SLOT_2_SAVE = (56, 255)
SLOT_2_LOAD_SPANISH = (151, 269)  # the Spanish help text takes two lines
TICK_X = 549


def play_settings(run, user_root):
    """From the home screen: save to slot 2, switch the language to Spanish, load slot 2 back
    and go home."""
    game = run.game
    before = run.last
    game.click(*SETTINGS_TILE)
    run.wait_change("the settings app", share=0.05)
    run.step("settings_open", run.wait_still("the settings app's entrance"))
    english_main = run.last
    game.click(*SAVE_SLOTS_ROW)
    run.wait_change("the save slots", share=0.02)
    run.step("settings_slots", run.wait_still("the save slots"))
    slot_file = os.path.join(user_root, "saves", "slot_1.sav")  # shown as slot 2
    had_file = os.path.exists(slot_file)
    game.click(*SLOT_2_SAVE)
    picture = run.wait_change("slot 2 saved (or its overwrite question)", share=0.002)
    button = locate(run.wait_still("the save"), game.phone_box(), lambda c: near(c, CONFIRM_FILL, 14))
    if button:  # a slot already written asks first
        run.screen.run("xdotool", "mousemove", str(button[0]), str(button[1]), "click", "1")
        run.wait_change("the overwrite question to go", share=0.02)
    deadline = time.monotonic() + 10
    while not os.path.exists(slot_file) or (had_file and button is None):
        if time.monotonic() > deadline:
            raise Failure("saving to slot 2 wrote no %s" % os.path.relpath(slot_file, user_root))
        time.sleep(0.1)
    try:
        completed_nodes(slot_file, "chats/vivav_noche")
    except Failure as failure:
        raise Failure("slot 2 as saved: %s" % failure)
    run.step("settings_slot_2_saved", run.wait_still("the slot list after the save"), note="slot 2 written")
    game.click(*SETTINGS_BACK)
    run.wait("the settings' main view", lambda p: p.difference(english_main, game.phone_box()) < 0.002, timeout=5)
    game.click(*LANGUAGE_ROW)
    run.wait_change("the language screen", share=0.02)
    english = run.wait_still("the language screen")
    run.step("settings_language", english)

    def ticked(picture, row):
        return locate(picture, (game.x + game.phone_left + TICK_X - 10, game.y + row[1] - 10,
                                game.x + game.phone_left + TICK_X + 10, game.y + row[1] + 10),
                      lambda c: near(c, SETTINGS_CHECK, 30), step=1) is not None
    if not ticked(english, ENGLISH_ROW) or ticked(english, SPANISH_ROW):
        raise Failure("the language screen does not tick English, the language in use")
    game.click(*SPANISH_ROW)
    title = (game.x + game.phone_left + 60, game.y + 38, game.x + game.phone_left + 300, game.y + 72)
    spanish = run.wait("the language screen in Spanish",
                       lambda p: ticked(p, SPANISH_ROW) and p.difference(english, title, step=1) > 0.02,
                       timeout=5)
    run.step("settings_spanish", run.wait_still("the language screen in Spanish"), note="ticked, title retexted")
    game.click(*SETTINGS_BACK)
    spanish_main = run.wait_change("the settings' main view", share=0.01)
    spanish_main = run.wait_still("the settings' main view in Spanish")
    # Every row's text is another: the title and each button's label.
    rows = (game.x + game.phone_left + 16, game.y + 30, game.x + game.phone_left + game.phone_width - 16, game.y + 390)
    if spanish_main.difference(english_main, rows, step=1) < 0.02:
        run.save("settings_main_not_retexted", spanish_main)
        raise Failure("the settings' main view kept its English texts after the switch to Spanish")
    run.step("settings_main_spanish", spanish_main)
    game.click(*SAVE_SLOTS_ROW)
    run.wait_change("the save slots", share=0.02)
    run.step("settings_slots_spanish", run.wait_still("the save slots in Spanish"))
    game.click(*SLOT_2_LOAD_SPANISH)
    picture = run.wait_change("the load question", share=0.02)
    run.step("settings_load_question", run.wait_still("the load question's entrance"))
    button = locate(run.last, game.phone_box(), lambda c: near(c, CONFIRM_FILL, 14))
    if not button:
        raise Failure("the load question shows no Load button")
    run.screen.run("xdotool", "mousemove", str(button[0]), str(button[1]), "click", "1")
    # A load that works returns to the settings' main view.
    run.wait("the main view after the load", lambda p: p.difference(spanish_main, game.phone_box()) < 0.002, timeout=8)
    run.step("settings_slot_2_loaded", run.wait_still("the main view after the load"), note="back on the main view")
    game.click(game.phone_width // 2, game.height - 22)  # the home button
    run.wait_change("the home screen", share=0.05)
    home = run.wait_still("the home screen's entrance")
    if home.difference(before, game.phone_box()) < 0.001:
        raise Failure("the home screen kept its English labels")
    run.step("settings_home", home, note="its labels in Spanish")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "phone-story"))
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "playthrough"))
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "import"):
        if not shutil.which(tool):
            print("play-through: %s is missing (scripts/setup installs it)" % tool, file=sys.stderr)
            return 2
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    user_root = tempfile.mkdtemp(prefix="phone-story-user-")
    screen = Screen(SCREEN)
    run = Run(screen, args.out)
    log_path = os.path.join(args.out, "game.log")
    try:
        play(run, args.game, user_root, log_path)
    except Failure as failure:
        print("play-through FAILED at step %02d: %s (screenshots in %s)" % (run.count + 1, failure, args.out))
        if run.game:
            run.game.kill()
        return 1
    finally:
        screen.close()
        shutil.rmtree(user_root, ignore_errors=True)
    print("play-through passed: %d steps in %.1f s (screenshots in %s)" % (run.count, time.monotonic() - run.started,
                                                                           os.path.relpath(args.out, ROOT)))
    return 0


def play(run, game_path, user_root, log_path):
    run.game = game = Game(run.screen, game_path, user_root, log_path)
    run.step("language_picker", run.wait("the language picker", lambda p: p.region_stats(game.phone_box()) >= 3))
    game.click(game.phone_width // 2, 443)  # the second row: English
    picture = run.wait_change("the age gate")
    run.step("age_gate", picture)
    yes = locate(picture, game.phone_box(), lambda c: near(c, YES_GREEN, 12))
    if not yes:
        raise Failure("no Yes button on the age gate")
    run.screen.run("xdotool", "mousemove", str(yes[0]), str(yes[1]), "click", "1")

    def splash(p):
        box = game.phone_box()
        logo = locate(p, box, lambda c: min(c) > 200, step=4)
        return logo is not None and locate(p, box, lambda c: near(c, YES_GREEN, 12), step=4) is None
    run.step("splash", run.wait("the splash logo", splash))

    def wallpaper(p):
        return sum(game.pixel(p, game.phone_width // 2, game.height - 120)) > 150
    picture = run.wait("the lock screen", wallpaper, timeout=10)
    run.step("lock_screen", run.wait_still("the lock screen"))

    # Unlock: a swipe up from the lower half.
    game.drag(game.phone_width // 2, game.height - 160, game.height - 420)
    picture = run.wait_change("the home screen", share=0.05)
    run.step("home_screen", run.wait_still("the home screen's entrance"))

    game.click(79, 196)  # the first tile: messaging
    run.step("messaging_open", run.wait("the messaging app",
             lambda p: near(game.pixel(p, game.phone_width // 2, game.height // 2), CHAT_BACKGROUND)))
    # Every chat of the sample in turn: its replies, its end, and the banner of the next one,
    # whose tap opens it.
    # The moving chat's last message posts on the photo network: its banner comes first.
    chats = [("intro", [(0, 2)], False), ("cafe", [(0, 2)], False), ("moving", [(1, 2)], True),
             ("rooftop_media", [(0, 1)], False)]
    for name, picks, posts in chats:
        for index, count in picks:
            pick_reply(run, index, count, name + "_reply")
        # Its end unlocks the next chat, whose banner comes down over the header (a banner of
        # another app, such as a post on the photo network, may come first: it is let go).
        picture, seen = wait_chat_banner(run, name, VIVAV_AVATAR)
        if posts and not seen:
            raise Failure("no new-post banner of the photo network came before the chat's banner after the %s chat"
                          % name)
        if input_shown(game, picture):
            raise Failure("a banner came while the %s chat was still running" % name)
        run.step(name + "_end_next_banner", picture, changed=False)
        game.click(game.phone_width // 2, BANNER_TOP + 36)
        run.step(name + "_banner_opened", run.wait_change("the chat of the banner", share=0.05))

    # The night: a locked reply shows its hint; going up starts the rooftop scene.
    picture = run.wait("the night chat's replies", replies_shown(game, 3, dimmed=(2,)), timeout=30)
    run.step("night_replies", picture, changed=False)
    game.click(*reply_centre(game, 2, 3))
    run.step("night_locked_hint", run.wait_change("the unlock hint", share=0.003))
    game.click(*reply_centre(game, 0, 3))
    play_scene(run, "scene", choice=0, controls=True)
    run.step("night_end", wait_chat_end(run, "night"))
    # The skipped scene still took its ending: the chat went on along its branch.
    wait_saved_node(os.path.join(user_root, "saves", "slot_0.sav"), "chats/vivav_noche", "juntos")

    # Rewind: hold the player's last message before the scene, confirm, and take the other way.
    rewind_to_last_player_message(run)
    play_scene(run, "scene_again", choice=1)
    run.step("night_end_again", wait_chat_end(run, "night again"))

    # Quit by closing the window; start again: the progress is kept.
    code = game.close_window()
    if code != 0:
        raise Failure("the game exited with code %d after its window was closed" % code)
    slot = os.path.join(user_root, "saves", "slot_0.sav")
    completed = completed_nodes(slot, "chats/vivav_noche")
    for node in ("sube", "escena", "sola", "foto", "cierre"):
        if node not in completed:
            raise Failure("the autosave lacks node %s of the night chat: %s" % (node, completed))
    if "juntos" in completed:
        raise Failure("the autosave still holds the rewound branch")
    print("step %02d %-28s ok  %5.1f s  %d nodes of the night chat kept" % (
        run.count + 1, "closed_and_saved", time.monotonic() - run.started, len(completed)), flush=True)
    run.count += 1

    run.game = game = Game(run.screen, game_path, user_root, log_path)
    run.last = None
    run.step("restart_splash", run.wait("the splash", lambda p: p.region_stats(game.phone_box()) >= 3))
    run.wait("the lock screen", lambda p: sum(game.pixel(p, game.phone_width // 2, game.height - 120)) > 150)
    game.drag(game.phone_width // 2, game.height - 160, game.height - 420)
    run.wait_change("the home screen", since=run.grab(), share=0.05)
    run.step("restart_home", run.wait_still("the home screen's entrance"))
    # A release build carries no developer overlay: F12 and the backquote leave the phone as is.
    before = run.last
    game.key("F12")
    game.key("grave")
    picture = run.wait_still("the home screen after F12 and the backquote", quiet=0.8)
    if picture.difference(before, game.phone_box()) > 0.002:
        run.save("debug_keys_changed", picture)
        raise Failure("F12 or the backquote changed the screen of a release build")
    run.step("debug_keys_ignored", picture, changed=False)
    play_settings(run, user_root)
    game.click(79, 196)
    run.wait_change("the messaging app", share=0.05)
    # The list: Vivav's played chats, and the morning chat at the door, still unread.
    run.step("restart_chat_list", run.wait_still("the conversation list"))
    game.click(game.phone_width // 2, 186)  # the second row
    run.wait_change("the morning chat", share=0.05)
    pick_reply(run, 0, 2, "door_reply")
    run.step("sample_over", wait_chat_end(run, "the door"))
    code = game.close_window()
    if code != 0:
        raise Failure("the game exited with code %d after its window was closed" % code)
    completed = completed_nodes(slot, "chats/vivav_noche")
    if "sola" not in completed:
        raise Failure("after the restart the autosave lost the night chat's end: %s" % completed)
    if "fin_muestra" not in completed_nodes(slot, "chats/zozeda_portal"):
        raise Failure("the autosave lacks the sample's last beat")
    play_dialogue_test(run, os.path.join(os.path.dirname(game_path), "dialogue-test"), log_path)


def changed_box(before, after, box, step=2):
    """The bounding box (x0, y0, x1, y1) of the pixels in box that differ, or None."""
    xs, ys = [], []
    x0, y0, x1, y1 = box
    for y in range(y0, y1, step):
        for x in range(x0, x1, step):
            a, b = before.pixel(x, y), after.pixel(x, y)
            if max(abs(a[0] - b[0]), abs(a[1] - b[1]), abs(a[2] - b[2])) > 24:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if len(xs) >= 8 else None


def play_dialogue_test(run, tool_path, log_path):
    """The content authors' dialogue-test program: Start, a reply, and its event lines."""
    out_path = os.path.join(run.out, "dialogue-test.out")
    with open(out_path, "wb") as out:
        run.game = tool = Game(run.screen, tool_path, None, log_path, args=["--content-root", ROOT], stdout=out)
        run.last = None

        def lines():
            with open(out_path, "rb") as f:
                return f.read().decode("utf-8").splitlines()

        def wait_line(what, test, since=0, timeout=20):
            deadline = time.monotonic() + timeout
            while not any(test(line) for line in lines()[since:]):
                if tool.process.poll() is not None or time.monotonic() > deadline:
                    raise Failure("dialogue-test: %s: not written within %d s" % (what, timeout))
                time.sleep(0.05)

        window = run.wait_still("the dialogue test window")
        run.step("dialogue_test_open", window)
        # The first of the four buttons along the top: Start.
        tool.click(tool.phone_width // 8, 24)
        wait_line("the choice of the first chat", lambda line: line == "[CHOICE]")
        picture = run.wait_still("the choice buttons")
        buttons = changed_box(window, picture, (tool.x, tool.y + 48, tool.x + tool.width, tool.y + tool.height))
        if not buttons:
            raise Failure("dialogue-test: no choice buttons shown")
        run.step("dialogue_test_choice", picture)
        # The first reply: the top button of the choice box.
        tool.screen.run("xdotool", "mousemove", str((buttons[0] + buttons[2]) // 2), str(buttons[1] + 12), "click", "1")
        written = len(lines())
        wait_line("the chat going on after the reply", lambda line: line.startswith("[MSG]"), since=written)
        run.step("dialogue_test_replied", run.wait_change("the choice buttons to go", share=0.002))
        code = tool.close_window()
    text = lines()
    for wanted in ("[DIALOGUE STARTED] chats/vivav_intro", "[CHOICE]"):
        if wanted not in text:
            raise Failure("dialogue-test did not write %r: %s" % (wanted, text[:12]))
    if not any(line.startswith("  0: ") and "→" in line for line in text):
        raise Failure("dialogue-test wrote no options of its choice: %s" % text[:12])
    if code != 0:
        raise Failure("dialogue-test exited with code %d after its window was closed" % code)
    print("      dialogue-test wrote %d lines (%s)" % (len(text), os.path.relpath(out_path, ROOT)), flush=True)


if __name__ == "__main__":
    sys.exit(main())
