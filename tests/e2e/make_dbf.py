#!/usr/bin/env python3
"""Writes a small broadcast schedule database for the end-to-end scenarios.

    make_dbf.py old FILE    a SWSKED.DBF: dBase III, 609-byte header, 159-byte records
    make_dbf.py new FILE    a SW_UPD.DBF: dBase III, header padded to 1794, 359-byte records

The records are in no particular order; two of them continue each other in time on the
same frequency, so that crunching has something to merge. The same layouts are written by
tests/support/dbf_fixture.h for the unit tests.
"""
import struct
import sys

OLD_FIELDS = ([("LOCATION", "C", 20), ("STATION", "C", 24), ("START", "C", 4), ("END", "C", 4)]
              + [("FREQ%d" % i, "N", 5) for i in range(1, 11)]
              + [("TARGET", "C", 40), ("LANG", "C", 2), ("DATE", "C", 6), ("REMARKS", "C", 8)])

NEW_FIELDS = ([("LOCATION", "C", 20), ("COUNTRY", "C", 6), ("STATION", "C", 24), ("POWER", "C", 2),
               ("START", "C", 4), ("END", "C", 4), ("PREFIX", "C", 13)]
              + [("FREQ%d" % i, "N", 7) for i in range(1, 11)]
              + [("NOTES", "C", 140), ("TARGETNAME", "C", 24), ("DAYS", "C", 4), ("TARGET", "C", 30),
                 ("LANG", "C", 2), ("DATE", "C", 6), ("SOURCE", "C", 9)])

# location, station, start, end, frequencies (kHz), target
SCHEDULE = [
    ("Shepparton", "Radio Australia", "0030", "0100", [9580], "#1 Pacific"),
    ("Sackville", "Radio Canada Intl", "0000", "0030", [11750, 9535], "#1 Europe #2 Africa"),
    ("Shepparton", "Radio Australia", "0000", "0030", [9580], "#1 Pacific"),
    ("Kranji", "BBC World Service", "1200", "1300", [6195, 15360, 5995], "#1-2 Asia #3 Pacific"),
    ("Moosbrunn", "Radio Austria Intl", "0500", "0530", [6155], "Europe"),
]


def field_value(kind, width, text):
    text = text[:width]
    return text.rjust(width) if kind == "N" else text.ljust(width)


def dbf(fields, records, header_length=0):
    minimal = 32 + 32 * len(fields) + 1
    header_length = max(header_length, minimal)
    record_length = 1 + sum(f[2] for f in fields)
    out = bytearray(struct.pack("<B3BIHH20x", 3, 91, 8, 10, len(records), header_length, record_length))
    for name, kind, width in fields:
        out += struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), width, 0)
    out += b"\x0d"
    out += bytes(header_length - len(out))
    for values in records:
        out += b" "
        for (name, kind, width), v in zip(fields, values):
            out += field_value(kind, width, v).encode("latin-1")
    out += b"\x1a"
    return bytes(out)


def old_records():
    rows = []
    for loc, station, start, end, freqs, target in SCHEDULE:
        f = [str(x) for x in freqs] + [""] * (10 - len(freqs))
        rows.append([loc, station, start, end] + f + [target, "EN", "910810", "remarks"])
    return rows


def new_records():
    rows = []
    for loc, station, start, end, freqs, target in SCHEDULE:
        f = ["%07d" % (x * 10) for x in freqs] + [""] * (10 - len(freqs))
        rows.append([loc, "CTRY", station, "50", start, end, "Daily"] + f
                    + ["notes", "", "1234", target, "EN", "910810", "source"])
    return rows


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("old", "new"):
        sys.exit(__doc__)
    if sys.argv[1] == "old":
        data = dbf(OLD_FIELDS, old_records())
    else:
        data = dbf(NEW_FIELDS, new_records(), 1794)
    with open(sys.argv[2], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
