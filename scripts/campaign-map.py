#!/usr/bin/env python3
"""Draws the sample mod's campaign map and its regions from the table below, and writes them where
the program reads them (run from anywhere; the files are checked in, so run it again only after
changing the table; `--check` writes nothing and exits 1 naming each file that differs, as the
test `campaign_map_check` does):

  data/ui/images/campaign-map.png                   the map picture, 1280 x 960 (high art)
  art/sd/data/ui/images/campaign-map.png            the same at 640 x 480 (standard art), each
                                                    pixel the mean of the four it stands for
  art/hd/campaign-selection-alpha/map-<region>.dat  each region's hit mask
  art/hd/campaign-selection-alpha/campaign-selection-alpha.{png,plist}
                                                    each region's overlay, frame
                                                    "campaign-selection-alpha/<region>"

A region's mask and its overlay come from the same cells, so what is drawn is what a tap finds.

Mask file (little-endian): x origin, y origin, width, height (signed 32-bit, in cells of 4 x 4 map
points, y counted down from the map's top), then the cell bits, 8 a byte, least significant first,
cell (a, c) being bit a + width * c.

The overlay is drawn through the mask program, which takes the colour from the sprite's tint (the
player's progress in the region's campaigns) and the coverage from the texture's red channel: a
light fill with a stronger rim. The texture has no alpha channel, so that the sprite blends that
coverage as an alpha of its own rather than as a premultiplied one. Its frame is trimmed to the region and placed on the whole map by its
offset, so the sprite laid at the map's origin covers the region where the mask is.

Standard library only.
"""
import math
import os
import struct
import sys
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))

MAP_W, MAP_H = 1280, 960  # map points
CELL = 4

# Regions, by a campaign's short name (its "uid" for a campaign in a shared pack folder): an ellipse
# of cells, (x origin, y origin, width, height) in cells from the map's top-left corner. The layout's
# "campaignIcon<region>" and the region's label stand inside it (data/ui/campaign-selection-map.lyd).
REGIONS = {
    '1815': (70, 122, 140, 75),
}

# The land and the sea, the river and the road, in map points from the top-left corner.
LAND, SEA, RIVER, ROAD, SITE, SITE_EDGE = 1, 0, 0, 3, 5, 4
PALETTE = [(58, 96, 150), (120, 150, 84), (92, 122, 66), (176, 160, 110), (140, 110, 80), (210, 200, 170)]
# The two battles of the campaign, each a village marker that the layout labels.
SITES = [(400, 640), (720, 600)]


def sea_edge(x):
    return 70 + 22 * math.sin(x / 120.0) + 10 * math.sin(x / 47.0)


def river_x(y):
    return 900 + 60 * math.sin(y / 150.0)


def road_y(x):
    return 360 + (680 - 360) * x / MAP_W


def map_colour(x, y):
    """Palette index at map point (x, y)."""
    for sx, sy in SITES:
        if abs(x - sx) <= 9 and abs(y - sy) <= 9:
            return SITE if abs(x - sx) <= 7 and abs(y - sy) <= 7 else SITE_EDGE
    if y < sea_edge(x):
        return SEA
    if abs(x - river_x(y)) < 7:
        return RIVER
    if abs(y - road_y(x)) < 3:
        return ROAD
    return LAND


def region_cells(width, height):
    """The set cells of an ellipse filling width x height cells."""
    cells = set()
    for c in range(height):
        for a in range(width):
            dx = (a + 0.5 - width / 2.0) / (width / 2.0)
            dy = (c + 0.5 - height / 2.0) / (height / 2.0)
            if dx * dx + dy * dy <= 1.0:
                cells.add((a, c))
    return cells


def png(width, height, rows, colour_type, palette=None):
    """A PNG of 8-bit rows (bytes without the filter byte)."""
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b''.join(b'\x00' + row for row in rows)
    out = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, colour_type, 0, 0, 0))
    if palette:
        out += chunk(b'PLTE', b''.join(bytes(p) for p in palette))
    return out + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')


def write(path, data):
    path = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def differs(path, data):
    """Whether the checked-in file at `path` is other than `data` (or missing)."""
    try:
        with open(os.path.join(ROOT, path), 'rb') as f:
            return f.read() != data
    except OSError:
        return True


def map_picture():
    """The map at one pixel a point (sampled at each pixel's centre), as palette indexes."""
    return [bytes(map_colour(px + 0.5, py + 0.5) for px in range(MAP_W)) for py in range(MAP_H)]


def standard_picture(rows):
    """The standard art's picture: each pixel the mean of the four high ones it stands for."""
    out = []
    for py in range(MAP_H // 2):
        line = bytearray()
        for px in range(MAP_W // 2):
            four = [PALETTE[rows[2 * py + dy][2 * px + dx]] for dy in (0, 1) for dx in (0, 1)]
            line += bytes((sum(c[i] for c in four) + 2) // 4 for i in range(3))
        out.append(bytes(line))
    return png(MAP_W // 2, MAP_H // 2, out, 2)


def mask_file(region):
    x0, y0, width, height = REGIONS[region]
    cells = region_cells(width, height)
    bits = bytearray((width * height + 7) // 8)
    for a, c in cells:
        bit = a + width * c
        bits[bit // 8] |= 1 << (bit % 8)
    return struct.pack('<iiii', x0, y0, width, height) + bytes(bits)


def overlay_sheet():
    """One frame per region, stacked down the texture; coverage 90 inside, 200 on the rim."""
    frames, strips, top = [], [], 0
    sheet_w = max(w for _, _, w, _ in REGIONS.values()) * CELL
    for region in sorted(REGIONS):
        x0, y0, width, height = REGIONS[region]
        cells = region_cells(width, height)
        rim = {(a, c) for a, c in cells
               if any((a + da, c + dc) not in cells for da, dc in ((1, 0), (-1, 0), (0, 1), (0, -1)))}
        w, h = width * CELL, height * CELL
        for py in range(h):
            row = bytearray(sheet_w * 3)
            for px in range(w):
                cell = (px // CELL, py // CELL)
                v = 200 if cell in rim else 90 if cell in cells else 0
                row[px * 3:px * 3 + 3] = bytes((v, v, v))
            strips.append(bytes(row))
        # The trimmed frame's centre against the map's, y up.
        ox = x0 * CELL + w / 2.0 - MAP_W / 2.0
        oy = MAP_H / 2.0 - (y0 * CELL + h / 2.0)
        frames.append((region, top, w, h, ox, oy))
        top += h
    texture = png(sheet_w, top, strips, 2)
    entries = ''
    for region, y, w, h, ox, oy in frames:
        entries += f'''        <key>campaign-selection-alpha/{region}</key>
        <dict>
            <key>frame</key>
            <string>{{{{0,{y}}},{{{w},{h}}}}}</string>
            <key>offset</key>
            <string>{{{ox:g},{oy:g}}}</string>
            <key>rotated</key>
            <false/>
            <key>sourceColorRect</key>
            <string>{{{{{x0 * CELL},{y0 * CELL}}},{{{w},{h}}}}}</string>
            <key>sourceSize</key>
            <string>{{{MAP_W},{MAP_H}}}</string>
        </dict>
'''
    plist = f'''<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
{entries}    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key>
        <integer>2</integer>
        <key>realTextureFileName</key>
        <string>campaign-selection-alpha.png</string>
        <key>size</key>
        <string>{{{sheet_w},{top}}}</string>
        <key>textureFileName</key>
        <string>campaign-selection-alpha.png</string>
    </dict>
</dict>
</plist>
'''
    return texture, plist.encode()


def files():
    """Every file the script makes, by its path under the repository."""
    rows = map_picture()
    made = {
        'data/ui/images/campaign-map.png': png(MAP_W, MAP_H, rows, 3, PALETTE),
        'art/sd/data/ui/images/campaign-map.png': standard_picture(rows),
    }
    for region in REGIONS:
        made[f'art/hd/campaign-selection-alpha/map-{region}.dat'] = mask_file(region)
    texture, plist = overlay_sheet()
    made['art/hd/campaign-selection-alpha/campaign-selection-alpha.png'] = texture
    made['art/hd/campaign-selection-alpha/campaign-selection-alpha.plist'] = plist
    return made


def main(argv):
    made = files()
    if argv[1:] == ['--check']:
        # The checked-in files are what the table gives: a test runs this, so that they cannot drift.
        stale = [path for path, data in made.items() if differs(path, data)]
        for path in stale:
            print(f'{path} differs from what scripts/campaign-map.py makes: run the script and commit the file')
        return 1 if stale else 0
    if argv[1:]:
        print('usage: scripts/campaign-map.py [--check]')
        return 2
    for path, data in made.items():
        write(path, data)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
