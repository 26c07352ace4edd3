#!/usr/bin/env python3
"""Writes sample.xls: a minimal BIFF8 workbook with one sheet, built from bytes with the standard
library only, because no spreadsheet program is installed where the tests are made. Run once;
the output is kept in the repository.

Sheet (row by row):
  编码    名称      条码              单价
  000123  鲜肉月饼  123456789012345   12.5
  000124            (empty)           3        <- integer stored as an RK value
"""
import struct
import sys

SECTOR = 512
FREE, END, FATSECT, NOSTREAM = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFF


def record(kind, data=b""):
    return struct.pack("<HH", kind, len(data)) + data


def bof(kind):
    return record(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 6))


def unicode_string(text):
    return struct.pack("<HB", len(text), 1) + text.encode("utf-16-le")


def workbook_stream():
    strings = ["编码", "名称", "条码", "单价", "000123", "鲜肉月饼", "000124"]
    sst = record(0x00FC, struct.pack("<II", len(strings), len(strings))
                 + b"".join(unicode_string(s) for s in strings))
    sheet_name = "商品".encode("utf-16-le")
    # Pads the stream past the 4096-byte limit below which a stream lives in the mini stream.
    padding = record(0x00E1, b"") * 1100

    def globals_part(sheet_offset):
        boundsheet = record(0x0085, struct.pack("<IBBBB", sheet_offset, 0, 0, 2, 1) + sheet_name)
        return (bof(0x0005) + record(0x0042, struct.pack("<H", 1200)) + boundsheet + sst
                + padding + record(0x000A))

    def label(row, col, index):
        return record(0x00FD, struct.pack("<HHHI", row, col, 0, index))

    def number(row, col, value):
        return record(0x0203, struct.pack("<HHHd", row, col, 0, value))

    def rk_integer(row, col, value):
        return record(0x027E, struct.pack("<HHHI", row, col, 0, (value << 2) | 2))

    sheet = (bof(0x0010) + record(0x0200, struct.pack("<IIHHH", 0, 3, 0, 4, 0))
             + label(0, 0, 0) + label(0, 1, 1) + label(0, 2, 2) + label(0, 3, 3)
             + label(1, 0, 4) + label(1, 1, 5) + number(1, 2, 123456789012345.0)
             + number(1, 3, 12.5)
             + label(2, 0, 6) + rk_integer(2, 3, 3)
             + record(0x000A))
    part = globals_part(0)
    return globals_part(len(part)) + sheet


def dir_entry(name, kind, child, start, size):
    encoded = (name + "\0").encode("utf-16-le") if name else b""
    return (encoded.ljust(64, b"\0") + struct.pack("<HBB", len(encoded), kind, 1)
            + struct.pack("<III", NOSTREAM, NOSTREAM, child) + b"\0" * 16
            + struct.pack("<I", 0) + b"\0" * 16 + struct.pack("<III", start, size, 0))


def compound_file(stream):
    sectors = (len(stream) + SECTOR - 1) // SECTOR
    fat = [FATSECT, END] + [2 + i + 1 for i in range(sectors - 1)] + [END]
    fat += [FREE] * (SECTOR // 4 - len(fat))
    header = (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16
              + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6
              + struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, END, 0, END, 0)
              + struct.pack("<I", 0) + struct.pack("<I", FREE) * 108)
    directory = (dir_entry("Root Entry", 5, 1, END, 0) + dir_entry("Workbook", 2, NOSTREAM, 2, len(stream))
                 + dir_entry("", 0, NOSTREAM, 0, 0) * 2)
    body = stream.ljust(sectors * SECTOR, b"\0")
    return header + struct.pack("<128I", *fat) + directory + body


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "sample.xls"
    with open(out, "wb") as f:
        f.write(compound_file(workbook_stream()))
