"""For each grab of a resized window (XWD, 32 bits a pixel), the colour beyond the stage and the colour just
inside its edge at three spots along each edge the stage leaves free: above and below it in a tall window,
left and right of it in a wide one, and the darkest pixel on the way from one to the other, across the
seam. One line a spot: SHAPE EDGE X Y R G B INSIDE_X INSIDE_Y R G B DARKEST_R G B."""
import struct
import sys

def reader(path):
    data = open(path, 'rb').read()
    fields = struct.unpack('>25I', data[:100])
    header, line_bytes, colours, byte_order = fields[0], fields[12], fields[19], fields[7]
    start = header + colours * 12
    def rgb(x, y):
        p = data[start + y * line_bytes + 4 * x: start + y * line_bytes + 4 * x + 4]
        return (p[2], p[1], p[0]) if byte_order == 0 else (p[1], p[2], p[3])
    return rgb

STAGE_WIDTH, STAGE_HEIGHT = 768, 1024
# Pixels from the stage's edge into it, and from the window's edge into the band beyond the stage.
INSIDE, BEYOND = 3, 12

# The virtual screen's size: a window beyond it has no pixels in the grab.
SCREEN = 1300

geometry, work = sys.argv[1], sys.argv[2]
for line in open(geometry):
    shape, x, y, w, h = line.split()
    x, y, w, h = int(x), int(y), int(w), int(h)
    if x < 0 or y < 0 or x + w > SCREEN or y + h > SCREEN:
        sys.exit(f'FAILED: the {shape} window at {x},{y} {w}x{h} runs off the screen')
    rgb = reader(f'{work}/{shape}.xwd')
    k = min(w / STAGE_WIDTH, h / STAGE_HEIGHT)
    left, top = (w - STAGE_WIDTH * k) / 2, (h - STAGE_HEIGHT * k) / 2
    right, bottom = left + STAGE_WIDTH * k, top + STAGE_HEIGHT * k
    spots = []
    if top >= BEYOND:
        for share in (0.1, 0.5, 0.9):
            px = int(left + share * (right - left))
            spots.append(('top', px, BEYOND, px, int(top) + INSIDE))
            spots.append(('bottom', px, h - 1 - BEYOND, px, int(bottom) - 1 - INSIDE))
    if left >= BEYOND:
        # Above the first launch's hint, which lies across the stage's lower part.
        for share in (0.1, 0.3, 0.5):
            py = int(top + share * (bottom - top))
            spots.append(('left', BEYOND, py, int(left) + INSIDE, py))
            spots.append(('right', w - 1 - BEYOND, py, int(right) - 1 - INSIDE, py))
    for edge, bx, by, ix, iy in spots:
        steps = max(abs(ix - bx), abs(iy - by))
        way = [rgb(x + bx + (ix - bx) * i // steps, y + by + (iy - by) * i // steps) for i in range(steps + 1)]
        darkest = min(way, key=sum)
        print(shape, edge, bx, by, *rgb(x + bx, y + by), ix, iy, *rgb(x + ix, y + iy), *darkest)
