"""Small readers the binding and install tests share."""
import struct


def read_bmp(path):
    """(width, height, pixel(x, y) -> (r, g, b)) of an uncompressed 24- or 32-bit BMP, y from the top."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM" or len(data) < 54:
        raise ValueError(f"{path}: not a BMP")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bpp = struct.unpack_from("<H", data, 28)[0]
    if bpp not in (24, 32):
        raise ValueError(f"{path}: {bpp}-bit BMP")
    step = bpp // 8
    row = (width * step + 3) & ~3
    bottom_up = height > 0
    height = abs(height)
    if offset + row * height > len(data):
        raise ValueError(f"{path}: pixels cut short")

    def pixel(x, y):
        r_ = height - 1 - y if bottom_up else y
        i = offset + r_ * row + x * step
        b, g, r = data[i], data[i + 1], data[i + 2]
        return (r, g, b)

    return width, height, pixel


def near(c1, c2, tol=8):
    return all(abs(a - b) <= tol for a, b in zip(c1, c2))
