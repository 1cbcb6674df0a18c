#!/usr/bin/env python3
"""Writes fitting_table.csv: where a decoded picture goes in its view, for every frame-size code, display
mode, window (two windows, two full screens with either ratio setting) and the turn by 180 degrees.

An implementation of the fitting rules of its own, written apart from the program's: the scaler set-up
fits the picture rectangle and bounds the output size; the blit fits the destination by the code, the
display mode and full screen, and picks the source rectangle. Divisions truncate toward zero.

    python3 fitting_table.py > fitting_table.csv
"""

def div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q

SIZES = {0: (1440, 288), 1: (640, 480), 2: (1280, 720), 3: (1280, 480), 4: (720, 480), 5: (720, 576),
         6: (640, 390), 7: (640, 360), 8: (1440, 240), 9: (720, 240), 10: (720, 288), 11: (1920, 1080)}

WINDOWS = [  # name, client (screen coordinates), screen, ratio
    ("small", [100, 50, 740, 410], (1920, 1080), 0),
    ("large", [100, 50, 1100, 750], (1920, 1080), 0),
    ("full1080", [2, 2, 1918, 1078], (1920, 1080), 0),
    ("full1080ratio", [2, 2, 1918, 1078], (1920, 1080), 1),
    ("full768", [2, 2, 1022, 766], (1024, 768), 0),
    ("full768ratio", [2, 2, 1022, 766], (1024, 768), 1),
]

def wh(r):
    return r[2] - r[0], r[3] - r[1]

def full_screen(client, screen):
    w, h = wh(client)
    return w + 4 == screen[0] and h + 4 == screen[1]

def scaler_fit(pic, fw, fh, fs, screen, ratio):
    """Returns the fitted picture rectangle and the output size (the surface is the screen's size)."""
    pic = list(pic)
    w, h = wh(pic)
    if (fw, fh) == (640, 480):
        d = div(w - 4 * div(h, 3), 2)
        pic[0] += d; pic[2] -= d
    elif (fw, fh) in ((1280, 720), (1920, 1080), (720, 480), (720, 240), (720, 576), (720, 288)):
        if (fw, fh) in ((1280, 720), (1920, 1080)):
            d = div(w - 16 * div(h, 9), 2); v = div(h - 9 * div(w, 16), 2)
        elif (fw, fh) in ((720, 480), (720, 240)):
            d = div(w - 3 * div(h, 2), 2); v = div(h - 2 * div(w, 3), 2)
        else:
            d = div(w - 5 * div(h, 4), 2); v = div(h - 4 * div(w, 5), 2)
        if d >= 1:
            pic[0] += d; pic[2] -= d
        elif v > 0:
            pic[1] += v; pic[3] -= v
    pw, ph = wh(pic)
    ow, oh = min(pw, fw), min(ph, fh)
    W, H = screen
    if fs:
        if (fw, fh) in ((720, 240), (720, 288)):
            ow, oh = 720, fh
        if W < fw or H < fh:
            if ratio:
                ow, oh = W, H
            elif (fw, fh) in ((1280, 720), (1920, 1080)):
                ow, oh = W - 4, div(W, 16) * 9 - 4
                pic = [0, 0, ow, oh]
            elif (fw, fh) == (1280, 480):
                ow, oh = W - 4, 380
                pic = [0, 0, ow, oh]
    ow, oh = max(0, min(ow, W)), max(0, min(oh, H))
    return pic, ow, oh

def band_h(r, half):
    w = r[2] - r[0]
    r[0] = r[0] + div(w, 2) - half; r[2] = r[2] - div(w, 2) + half

def band_v(r, half):
    h = r[3] - r[1]
    r[1] = r[1] + div(h, 2) - half; r[3] = r[3] - div(h, 2) + half

def as_code_2(r, d, v):
    if d > 0:
        r[0] += d; r[2] -= d
    elif v > 0:
        r[1] += v; r[3] -= v

def fit_dest_by_code(D, c):
    D = list(D)
    w, h = wh(D)
    if c == 1:
        d = div(w - 4 * div(h, 3), 2)
        if w <= 640 and h <= 480:
            D[0] += d; D[2] -= d
        if w > 640:
            if h >= 480: band_h(D, 315)
            else: D[0] += d; D[2] -= d
        if h > 480: band_v(D, 240)
    elif c in (2, 11):
        as_code_2(D, div(w - 16 * div(h, 9), 2), div(h - 9 * div(w, 16), 2))
    elif c in (4, 9):
        d = div(w - 3 * div(h, 2), 2); v = div(h - 2 * div(w, 3), 2)
        if w <= 720 and h <= 480:
            as_code_2(D, d, v); D[0] += 5; D[2] += 5
        if w > 720:
            if h >= 480: band_h(D, 360)
            else: D[0] += d; D[2] -= d
        if h > 480: band_v(D, 240)
    elif c in (5, 10):
        d = div(w - 5 * div(h, 4), 2); v = div(h - 4 * div(w, 5), 2)
        if w <= 720 and h <= 576:
            as_code_2(D, d, v)
        if w > 720:
            if h >= 576: band_h(D, 315)
            else: D[0] += d; D[2] -= d
        if h > 576: band_v(D, 240)
    elif c in (6, 7):
        rows, half = (390, 195) if c == 6 else (360, 180)
        d = div(w - 16 * div(h, 9), 2)
        if w <= 640 and h <= rows:
            D[0] += d; D[2] -= d
        if w > 640:
            if h >= rows: band_h(D, 320)
            else: D[0] += d; D[2] -= d
        if h > rows: band_v(D, half)
    return D

def blt(client, pic, screen, c, m, ratio, rotate):
    fs = full_screen(client, screen)
    D = list(client)
    W, H = screen
    if not fs:
        D = fit_dest_by_code(D, c)
    if m in (1, 2):
        w, h = wh(D)
        d = div(w - 4 * div(h, 3), 2)
        D[0] = D[0] + d - 3; D[2] = D[2] - d + 3
    S = list(pic)
    dw, dh = wh(D)
    if dw <= 1280 and dh <= 720:
        if m == 1:
            S[2] = div(S[2] - S[0], 2) - 1; S[0] = 0
            S[3] = 240 if c in (8, 11) else S[3] - S[1]
        elif m == 2:
            S[2] = S[2] - S[0]; S[0] = div(S[2], 2) + 1
            S[3] = 240 if c == 8 else S[3] - S[1]
        else:
            B = 240 if c in (8, 9) else 288 if c == 10 else dh
            S = [0, 0, dw, B]
        S[1] = 0
    else:
        if m == 1:
            S[2] = div(S[2] - S[0], 2); S[0] = 0
        elif m == 2:
            S[2] = S[2] - S[0]; S[0] = div(S[2], 2)
        else:
            # the picture starts at the surface's origin
            S[2] = S[2] - S[0]; S[0] = 0
        S[3] = S[3] - S[1]; S[1] = 0
    if fs:
        if S[2] > W or S[3] > H:
            S[2] = W; S[3] = H
        if ratio == 0:
            if c == 1:
                as_code_2(D, div(W - 4 * div(H, 3), 2), div(H - 3 * div(W, 4), 2))
            elif c in (2, 7, 11):
                as_code_2(D, div(W - 16 * div(H, 9), 2), div(H - 9 * div(W, 16), 2))
            elif c in (3, 8) and m in (1, 2):
                D = [0, 0, W, H]
                d = div(W - 4 * div(H, 3), 2); v = div(H - 3 * div(W, 4), 2)
                if d > 0: D[0] = d; D[2] = W - d
                if v > 0: D[1] = v; D[3] = H - v
            elif c in (3, 8):
                if (W, H) == (1024, 768):
                    D = [0, 192, 1024, 576]
                else:
                    as_code_2(D, div(W - 8 * div(H, 3), 2), div(H - 3 * div(W, 8), 2))
    return D, S, 1 if rotate == 1 else 0

def main():
    print("window,code,mode,rotate,frame_w,frame_h,pic_l,pic_t,pic_r,pic_b,out_w,out_h,"
          "dst_l,dst_t,dst_r,dst_b,src_l,src_t,src_r,src_b,mirror")
    for name, client, screen, ratio in WINDOWS:
        for c in range(12):
            fw, fh = SIZES[c]
            fs = full_screen(client, screen)
            cw, ch = wh(client)
            start = [0, 0, fw, fh] if fs else [0, 0, cw, ch]
            pic, ow, oh = scaler_fit(start, fw, fh, fs, screen, ratio)
            for m in range(3):
                for rotate in (0, 1):
                    D, S, mirror = blt(client, pic, screen, c, m, ratio, rotate)
                    print(",".join(str(x) for x in [name, c, m, rotate, fw, fh] + pic + [ow, oh] + D + S + [mirror]))

if __name__ == "__main__":
    main()
