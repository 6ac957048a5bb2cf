#!/usr/bin/env python3
"""Writes the default artwork of the buzzer client into assets/client/客户端图片/:
the main background (with the buzz button at rest), the team screen background,
and the buzz button's hover and pressed pictures. Pure standard library (PNG via
zlib); shapes are anti-aliased from their signed distance. Run from anywhere:

    python3 scripts/make_client_art.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "client", "客户端图片")

# Places of the window (left, top, width, height).
BUTTON = (323, 595, 380, 132)
HOVER = (298, 551, 435, 201)
SCORES_LEFT = (60, 86, 112, 420)
SCORES_RIGHT = (906, 86, 112, 420)
QUESTION = (175, 76, 667, 511)
COUNTDOWN = (424, 18, 173, 63)


def write_png(path, width, height, rows, alpha):
    """rows: list of bytearrays, RGB or RGBA per pixel."""
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    colour_type = 6 if alpha else 2

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[list(fill) for _ in range(w)] for _ in range(h)]

    def blend(self, x, y, rgb, a):
        if a <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        p = self.px[y][x]
        out_a = a + p[3] / 255.0 * (1 - a)
        if out_a <= 0:
            return
        for i in range(3):
            p[i] = (rgb[i] * a + p[i] * (p[3] / 255.0) * (1 - a)) / out_a
        p[3] = out_a * 255

    def vgradient(self, top, bottom):
        for y in range(self.h):
            t = y / max(1, self.h - 1)
            c = [top[i] + (bottom[i] - top[i]) * t for i in range(3)]
            for x in range(self.w):
                self.px[y][x] = [c[0], c[1], c[2], 255]

    def round_rect(self, box, radius, colour_at, alpha=1.0, feather=0.0):
        """Fills a rounded rectangle; colour_at(u, v) gives the colour at the
        relative position (0..1) inside the box. feather widens the soft edge."""
        x0, y0, w, h = box
        r = min(radius, w / 2, h / 2)
        cx, cy = x0 + w / 2, y0 + h / 2
        hw, hh = w / 2 - r, h / 2 - r
        pad = int(feather) + 2
        for y in range(max(0, int(y0) - pad), min(self.h, int(y0 + h) + pad)):
            for x in range(max(0, int(x0) - pad), min(self.w, int(x0 + w) + pad)):
                dx = max(abs(x + 0.5 - cx) - hw, 0)
                dy = max(abs(y + 0.5 - cy) - hh, 0)
                d = math.hypot(dx, dy) - r
                if feather > 0:
                    cov = min(1.0, max(0.0, (feather - d) / (2 * feather))) if d > -feather else 1.0
                else:
                    cov = min(1.0, max(0.0, 0.5 - d))
                if cov > 0:
                    u = (x + 0.5 - x0) / w
                    v = (y + 0.5 - y0) / h
                    self.blend(x, y, colour_at(u, v), cov * alpha)

    def ring(self, box, radius, colour, width, alpha=1.0):
        x0, y0, w, h = box
        r = min(radius, w / 2, h / 2)
        cx, cy = x0 + w / 2, y0 + h / 2
        hw, hh = w / 2 - r, h / 2 - r
        for y in range(max(0, int(y0) - 2), min(self.h, int(y0 + h) + 2)):
            for x in range(max(0, int(x0) - 2), min(self.w, int(x0 + w) + 2)):
                dx = max(abs(x + 0.5 - cx) - hw, 0)
                dy = max(abs(y + 0.5 - cy) - hh, 0)
                d = math.hypot(dx, dy) - r
                cov = min(1.0, max(0.0, 0.5 - d)) * min(1.0, max(0.0, 0.5 + d + width))
                if cov > 0:
                    self.blend(x, y, colour, cov * alpha)

    def rows(self, alpha):
        out = []
        for row in self.px:
            b = bytearray()
            for p in row:
                b += bytes(int(max(0, min(255, round(c)))) for c in (p if alpha else p[:3]))
            out.append(b)
        return out

    def save(self, name, alpha=False):
        write_png(os.path.join(OUT, name), self.w, self.h, self.rows(alpha), alpha)


def mix(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(3)]


def button(c, box, base, light, dark, offset=0):
    """A glossy buzz button: a dark rim, a body shading from light to dark and
    a soft highlight over its upper half."""
    x, y, w, h = box
    y += offset
    c.round_rect((x, y + 6, w, h), 44, lambda u, v: (20, 0, 0), 0.45, feather=6)  # shadow
    c.round_rect((x, y, w, h), 44, lambda u, v: dark)
    c.round_rect((x + 6, y + 6, w - 12, h - 12), 38, lambda u, v: mix(light, base, min(1.0, v * 1.4)))
    c.round_rect((x + 22, y + 12, w - 44, h * 0.42), 26,
                 lambda u, v: (255, 255, 255), 0.28)
    c.ring((x + 6, y + 6, w - 12, h - 12), 38, (255, 220, 200), 2, 0.6)


def background():
    c = Canvas(1024, 768)
    c.vgradient((14, 40, 102), (4, 12, 40))
    # light rays from the top centre
    for y in range(0, 560):
        for x in range(0, 1024):
            ang = math.atan2(x - 512, y + 200)
            ray = 0.5 + 0.5 * math.cos(ang * 18)
            fade = max(0.0, 1 - y / 560)
            c.blend(x, y, (90, 150, 255), 0.07 * ray * fade)
    c.round_rect((0, 0, 1024, 10), 0, lambda u, v: (240, 190, 60))
    c.round_rect((0, 758, 1024, 10), 0, lambda u, v: (240, 190, 60))
    for box in (SCORES_LEFT, SCORES_RIGHT):
        c.round_rect(box, 14, lambda u, v: (255, 255, 255), 0.10)
        c.ring(box, 14, (240, 190, 60), 2, 0.9)
    c.round_rect(COUNTDOWN, 14, lambda u, v: (0, 0, 0), 0.35)
    c.ring(COUNTDOWN, 14, (240, 190, 60), 2, 0.9)
    c.round_rect(QUESTION, 18, lambda u, v: (255, 255, 255), 0.12)
    c.ring(QUESTION, 18, (240, 190, 60), 3)
    # the stage under the button
    c.round_rect((250, 575, 524, 175), 60, lambda u, v: (0, 0, 0), 0.35, feather=10)
    button(c, BUTTON, (200, 20, 20), (255, 110, 90), (110, 0, 0))
    # bottom corner plates for the two buttons
    c.round_rect((6, 682, 111, 46), 10, lambda u, v: (0, 0, 0), 0.3)
    c.round_rect((908, 681, 111, 46), 10, lambda u, v: (0, 0, 0), 0.3)
    c.save("背景.png")


def team_background():
    c = Canvas(1024, 768)
    c.vgradient((120, 10, 16), (40, 0, 6))
    for y in range(768):
        for x in range(1024):
            d = math.hypot((x - 512) / 512, (y - 420) / 420)
            c.blend(x, y, (255, 140, 60), 0.25 * max(0.0, 1 - d))
    c.ring((12, 12, 1000, 744), 30, (250, 205, 80), 6)
    c.ring((28, 28, 968, 712), 22, (250, 205, 80), 2, 0.7)
    c.round_rect((200, 44, 816, 210), 30, lambda u, v: (0, 0, 0), 0.25)
    c.save("队伍屏背景.png")


def hover():
    x0, y0, w, h = HOVER
    c = Canvas(w, h)
    bx, by, bw, bh = BUTTON[0] - x0, BUTTON[1] - y0, BUTTON[2], BUTTON[3]
    for i in range(10, 0, -1):
        g = i * 2.6
        c.round_rect((bx - g, by - g, bw + 2 * g, bh + 2 * g), 44 + g, lambda u, v: (255, 230, 90), 0.06, feather=3)
    button(c, (bx, by, bw, bh), (235, 40, 30), (255, 150, 120), (140, 10, 0))
    c.save("抢答按钮悬停.png", alpha=True)


def pressed():
    w, h = BUTTON[2], BUTTON[3]
    c = Canvas(w, h)
    c.round_rect((0, 0, w, h), 44, lambda u, v: (80, 0, 0))
    c.round_rect((6, 8, w - 12, h - 14), 38, lambda u, v: mix((150, 10, 10), (210, 50, 40), min(1.0, v * 1.2)))
    c.ring((6, 8, w - 12, h - 14), 38, (255, 200, 160), 2, 0.5)
    c.save("抢答按钮按下.png", alpha=True)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    background()
    team_background()
    hover()
    pressed()
    print("written to", os.path.normpath(OUT))
