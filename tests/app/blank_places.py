#!/usr/bin/env python3
"""Names the places of a screenshot that show nothing drawn: fewer distinct colours than a drawn
button or header cell ever has (a place where the window's background or a widget's fill shows).
Usage: blank_places.py SHOT.png MIN_COLOURS X,Y,W,H ...  Exits 1 and prints the blank places, one a
line; 0 when every place is drawn; 2 for bad input. The PNG is decoded by ffmpeg."""
import subprocess
import sys


def load(path):
    data = subprocess.run(["ffmpeg", "-loglevel", "error", "-i", path, "-f", "image2pipe", "-c:v", "ppm",
                           "-pix_fmt", "rgb24", "-"], capture_output=True, check=True).stdout
    magic, size, _, pixels = data.split(b"\n", 3)
    if magic != b"P6":
        raise ValueError(path + ": not decoded to a PPM picture")
    width, height = map(int, size.split())
    return width, height, pixels


def colours(picture, x, y, w, h):
    width, height, pixels = picture
    seen = set()
    for row in range(max(y, 0), min(y + h, height)):
        line = pixels[3 * (row * width):3 * (row * width + width)]
        for column in range(max(x, 0), min(x + w, width)):
            seen.add(line[3 * column:3 * column + 3])
    return len(seen)


def main(argv):
    if len(argv) < 4:
        print("usage: blank_places.py SHOT.png MIN_COLOURS X,Y,W,H ...", file=sys.stderr)
        return 2
    try:
        least = int(argv[2])
        places = [tuple(int(v) for v in p.split(",")) for p in argv[3:]]
        if any(len(p) != 4 for p in places):
            raise ValueError("a place is X,Y,W,H")
        picture = load(argv[1])
    except (ValueError, subprocess.CalledProcessError) as error:
        print("blank_places.py: " + str(error), file=sys.stderr)
        return 2
    blank = [p for p in places if colours(picture, *p) < least]
    for p in blank:
        print("%s: nothing drawn at %d,%d %dx%d (%d colours)" % ((argv[1],) + p + (colours(picture, *p),)))
    return 1 if blank else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
