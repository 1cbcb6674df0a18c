#!/usr/bin/env python3
"""Names the places of a screenshot that show nothing drawn: fewer distinct colours than a drawn
button or header cell ever has (a place where the window's background or a widget's fill shows).
With --showing, a place also counts as blank when one of the given colours (RRGGBB, comma
separated) is missing from it: lines of a known colour, such as the acceleration graph's axes, are
then looked for where they must be drawn.
Usage: blank_places.py [--showing RRGGBB,...] SHOT.png MIN_COLOURS X,Y,W,H ...  Exits 1 and prints
the blank places, one a line; 0 when every place is drawn; 2 for bad input. The PNG is decoded by
ffmpeg."""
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
    return seen


def main(argv):
    argv = list(argv)
    wanted = []
    try:
        if len(argv) > 2 and argv[1] == "--showing":
            wanted = [bytes.fromhex(c) for c in argv[2].split(",")]
            if any(len(c) != 3 for c in wanted):
                raise ValueError("a colour is RRGGBB")
            del argv[1:3]
    except ValueError as error:
        print("blank_places.py: " + str(error), file=sys.stderr)
        return 2
    if len(argv) < 4:
        print("usage: blank_places.py [--showing RRGGBB,...] SHOT.png MIN_COLOURS X,Y,W,H ...", file=sys.stderr)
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
    blank = 0
    for p in places:
        seen = colours(picture, *p)
        missing = [c.hex() for c in wanted if c not in seen]
        if len(seen) < least or missing:
            blank += 1
            print("%s: nothing drawn at %d,%d %dx%d (%d colours%s)" %
                  ((argv[1],) + p + (len(seen), "; none of " + ",".join(missing) if missing else "")))
    return 1 if blank else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
