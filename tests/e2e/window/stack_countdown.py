"""The countdown's line of each X frame-buffer grab (XWD, 32 bits a pixel), one under the other, as a PNG."""
import struct
import sys
import zlib

def grab_rows(path, left, top, width, height):
    data = open(path, 'rb').read()
    fields = struct.unpack('>25I', data[:100])
    header, line_bytes, colours, byte_order = fields[0], fields[12], fields[19], fields[7]
    start = header + colours * 12
    rows = []
    for y in range(top, top + height):
        row = bytearray([0])
        base = start + y * line_bytes
        for x in range(left, left + width):
            p = data[base + 4 * x: base + 4 * x + 4]
            row += bytes((p[2], p[1], p[0]) if byte_order == 0 else (p[1], p[2], p[3]))
        rows.append(bytes(row))
    return rows

def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)

geometry, out, grabs = sys.argv[1], sys.argv[2], sys.argv[3:]
x, y, w, h = map(int, open(geometry).read().split())
# The countdown stands at about four fifths of the card's height, centred.
top, height, left, width = y + int(h * 0.72), int(h * 0.08), x + w // 4, w // 2
rows = []
for grab in grabs:
    rows += grab_rows(grab, left, top, width, height)
    rows.append(bytes([0]) + bytes([255]) * (3 * width))
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, len(rows), 8, 2, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(b''.join(rows), 6)) + chunk(b'IEND', b'')
open(out, 'wb').write(png)
