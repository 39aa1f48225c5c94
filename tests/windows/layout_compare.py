"""The window's controls at the same places in two screenshots: the long straight edges
(control borders, 24 px or more) of one image, each looked for in the other at the same
place relative to the window's client area, within a pixel. Text, drawn by two font
engines, makes no such edges."""


def _edges(image, left, top, right, bottom):
    """Horizontal and vertical runs of edge pixels (a step of 48 or more in grey between
    neighbours), as (y, x0, x1) and (x, y0, y1), in the image's own coordinates."""
    w = image.width
    rgb = image.rgb
    left, top = max(0, left), max(0, top)
    right, bottom = min(right, image.width - 1), min(bottom, image.height - 1)

    def grey(x, y):
        i = (y * w + x) * 3
        return (rgb[i] * 30 + rgb[i + 1] * 59 + rgb[i + 2] * 11) // 100

    rows, columns = [], []
    for y in range(top, bottom - 1):
        start = None
        for x in range(left, right):
            edge = abs(grey(x, y) - grey(x, y + 1)) >= 48
            if edge and start is None:
                start = x
            if (not edge or x == right - 1) and start is not None:
                if x - start >= 24:
                    rows.append((y, start, x))
                start = None
    for x in range(left, right - 1):
        start = None
        for y in range(top, bottom):
            edge = abs(grey(x, y) - grey(x + 1, y)) >= 48
            if edge and start is None:
                start = y
            if (not edge or y == bottom - 1) and start is not None:
                if y - start >= 24:
                    columns.append((x, start, y))
                start = None
    return rows, columns


def _found(segment, others, shift_a, shift_b):
    at, a0, a1 = segment
    for o_at, o0, o1 in others:
        if abs((o_at - shift_a) - at) <= 1:
            overlap = min(a1, o1 - shift_b) - max(a0, o0 - shift_b)
            if overlap >= 0.8 * (a1 - a0):
                return True
    return False


def compare(reference, ref_origin, other, other_origin, area):
    """The edges of `reference` within `area` (left, top, right, bottom, relative to its
    client origin) that `other` lacks at the same place relative to its own origin."""
    rx, ry = ref_origin
    ox, oy = other_origin
    left, top, right, bottom = area
    ref_rows, ref_columns = _edges(reference, rx + left, ry + top, rx + right, ry + bottom)
    oth_rows, oth_columns = _edges(other, ox + left - 2, oy + top - 2, ox + right + 2, oy + bottom + 2)
    dx, dy = ox - rx, oy - ry
    missing = [("row", s) for s in ref_rows if not _found(s, oth_rows, dy, dx)]
    missing += [("column", s) for s in ref_columns if not _found(s, oth_columns, dx, dy)]
    return len(ref_rows) + len(ref_columns), missing
