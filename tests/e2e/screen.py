"""The virtual display's screen as Xvfb keeps it in a file (its -fbdir option): an XWD picture read as it
stands, and the place of a block that shows on it for a moment (the grid's cursor standing on a cell)."""

import struct


class Screen:
    """The screen at the moment it is read, as rows of pixels (4 bytes each, compared, never decoded)."""

    def __init__(self, path):
        with open(path, "rb") as picture:
            data = picture.read()
        (header_size, _version, pixmap_format, _depth, self.width, self.height, _xoffset, _byte_order, _unit,
         _bit_order, _pad, bits_per_pixel, bytes_per_line) = struct.unpack(">13I", data[:52])
        (colours,) = struct.unpack(">I", data[76:80])
        if pixmap_format != 2 or bits_per_pixel != 32:
            raise ValueError(f"an XWD picture of format {pixmap_format}, {bits_per_pixel} bits a pixel")
        start = header_size + 12 * colours
        self.rows = [data[start + y * bytes_per_line:start + y * bytes_per_line + 4 * self.width]
                     for y in range(self.height)]

    def __eq__(self, other):
        return isinstance(other, Screen) and self.rows == other.rows


def block_shown_between(before, during, after):
    """The centre (x, y) of the largest block of pixels that `during` shows and the screens before and after
    it do not (those two agreeing there): what came and went between them. None when nothing did."""
    changed = set()
    for y, (b, d, a) in enumerate(zip(before.rows, during.rows, after.rows)):
        if d == b or d == a:
            continue
        for x in range(0, len(d) // 4):
            pb, pd, pa = b[4 * x:4 * x + 4], d[4 * x:4 * x + 4], a[4 * x:4 * x + 4]
            if pd != pb and pd != pa and pb == pa:
                changed.add((x, y))
    largest = []
    while changed:
        block = [changed.pop()]
        for x, y in block:  # grows while it is walked
            for neighbour in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if neighbour in changed:
                    changed.remove(neighbour)
                    block.append(neighbour)
        if len(block) > len(largest):
            largest = block
    if not largest:
        return None
    xs = [x for x, _ in largest]
    ys = [y for _, y in largest]
    return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2
