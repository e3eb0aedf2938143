#!/usr/bin/env python3
"""Checks the text files that KAV ships with against the layouts the program reads.

    scripts/check_data.py [DATA_DIR [DOC_DIR]]

DATA_DIR defaults to data/ and DOC_DIR to doc/ beside this script's folder. Every
problem is printed as FILE:LINE: message; the exit code is 1 when there was any.

What is checked:
  SAMPLE.log    every line is a full 151-character ASCII log line, as the export writes
                it: fixed columns with blank separators, a date YYMMDD, times HHMM, a
                right-aligned frequency that the import reads back exactly (anything
                left-aligned or cut short reads as 0.00 kHz), and the one-letter codes.
  SUMMARY.CMD   availability code in column 1, text in columns 2-71, column 72 blank,
                section tags RADIO, DB, MARK or "-" from column 73; "reserved" lines
                only with a blank code; every main-screen key described somewhere.
  TEMPLATE.TXT  station lines by columns (ID 1-19, location 40-66, comment 70-138,
                start 140-143, end 145-148, date 150-155), the unread separator columns
                blank, lines in the order the picker's type-ahead search needs.
  BAND.TXT      start and stop kHz as the first two runs of digits, start below stop,
                a name, lines in type-ahead order.
  KAV.DOC       plain text of at most 80 columns.
  kav.1         a man page naming every command-line option.
"""
import os
import re
import sys

problems = []


def problem(path, lineno, message):
    problems.append("%s:%s: %s" % (os.path.basename(path), lineno, message))


def expand_tabs(line):
    """Tab stops at columns 9, 17, 25, ... (a tab in column 1 becomes eight blanks)."""
    out = []
    for ch in line:
        if ch == "\t":
            out.append(" ")
            while len(out) % 8:
                out.append(" ")
        else:
            out.append(ch)
    return "".join(out)


def read_lines(path):
    with open(path, "rb") as f:
        data = f.read()
    if b"\r" in data:
        problem(path, 0, "carriage return found: lines must end with a bare line feed")
    try:
        text = data.decode("ascii")
    except UnicodeDecodeError as e:
        problem(path, 0, "not plain ASCII (byte %d)" % e.start)
        text = data.decode("latin-1")
    if text and not text.endswith("\n"):
        problem(path, 0, "last line has no line end")
    return text.split("\n")[:-1] if text.endswith("\n") else text.split("\n")


def picker_key(line):
    """The picker's type-ahead compares upper-cased text with leading blanks as zeros."""
    stripped = line.lstrip(" ")
    return ("0" * (len(line) - len(stripped)) + stripped).upper()


def valid_date(text):
    if not re.fullmatch(r"\d{6}", text):
        return False
    month, day = int(text[2:4]), int(text[4:6])
    return 1 <= month <= 12 and 1 <= day <= 31


def valid_time(text):
    return bool(re.fullmatch(r"\d{4}", text)) and int(text[:2]) < 24 and int(text[2:]) < 60


def check_pbs_bwc_prefix(path, lineno, comment):
    if comment.startswith("B/P=") and not re.fullmatch(r"B/P=\d{4}/[+-]\d{4} ", comment[:15]):
        problem(path, lineno, "malformed B/P= prefix %r" % comment[:15])


# --- SAMPLE.log -------------------------------------------------------------------

# (first column, width, name) of the eleven fields; one separator column follows each.
ASCII_FIELDS = [(1, 6, "date"), (8, 4, "start"), (13, 4, "end"), (18, 8, "frequency"),
                (27, 19, "station ID"), (47, 27, "location"), (75, 69, "comment"),
                (145, 1, "mode"), (147, 1, "bandwidth"), (149, 1, "AGC"),
                (151, 1, "attenuator")]
MODE_LETTERS = "RCULAFXul"
BANDWIDTH_LETTERS = "NIWA"


def import_frequency(field):
    """The import's strict rule: leading blanks skipped, then a number and nothing else."""
    rest = field.lstrip(" ")
    if not re.fullmatch(r"-?(\d+\.?\d*|\.\d+)", rest):
        return 0.0
    return float(rest)


def check_sample_log(path, minimum_entries=150):
    lines = read_lines(path)
    if len(lines) < minimum_entries:
        problem(path, 0, "%d entries, at least %d expected" % (len(lines), minimum_entries))
    for n, line in enumerate(lines, 1):
        if len(line) != 151:
            problem(path, n, "line is %d characters, not 151" % len(line))
            continue
        fields = {name: line[col - 1:col - 1 + width] for col, width, name in ASCII_FIELDS}
        for col, width, name in ASCII_FIELDS[:-1]:
            if line[col - 1 + width] != " ":
                problem(path, n, "column %d after the %s is not a blank" % (col + width, name))
        if not valid_date(fields["date"]):
            problem(path, n, "date %r is not YYMMDD" % fields["date"])
        for name in ("start", "end"):
            if not valid_time(fields[name]):
                problem(path, n, "%s time %r is not HHMM" % (name, fields[name]))
        freq = import_frequency(fields["frequency"])
        if freq <= 0:
            problem(path, n, "frequency %r reads as 0.00 kHz on import" % fields["frequency"])
        elif fields["frequency"] != "%8.2f" % freq:
            problem(path, n, "frequency %r not written as the export writes it" % fields["frequency"])
        for name in ("station ID", "location", "comment"):
            if fields[name].startswith(" "):
                problem(path, n, "%s starts with a blank (column shifted?)" % name)
        if not fields["station ID"].strip():
            problem(path, n, "empty station ID")
        check_pbs_bwc_prefix(path, n, fields["comment"])
        mode, bw = fields["mode"], fields["bandwidth"]
        if mode not in MODE_LETTERS:
            problem(path, n, "mode letter %r not one of %s" % (mode, MODE_LETTERS))
        if bw not in BANDWIDTH_LETTERS:
            problem(path, n, "bandwidth letter %r not one of %s" % (bw, BANDWIDTH_LETTERS))
        elif bw == "N" and mode != "C":
            # The import reads N as the mode's default bandwidth; only for CW that is narrow.
            problem(path, n, "bandwidth N on a non-CW line would import as the mode default")
        if fields["AGC"] not in "FS":
            problem(path, n, "AGC letter %r not F or S" % fields["AGC"])
        if fields["attenuator"] not in "YN":
            problem(path, n, "attenuator letter %r not Y or N" % fields["attenuator"])
    return len(lines)


# --- SUMMARY.CMD ------------------------------------------------------------------

SECTION_TAGS = {"RADIO", "DB", "MARK"}
SHOWN_CODES = " 123"

# Every key of the main screen (and the menus behind it) that the help must describe,
# as it is written in the help text.
HELP_KEYS = ["H", "/", "Q", "@", "Up, Down", "PgUp, PgDn", "CTL-PgUp/Dn", "Home, End",
             "Left, Right", "Tab", "Shift-Tab", "P", "ALT-P", "X", "Z", "* or 8", "A",
             "L", "E", "C", "D", "N", "W", "S", "CTL-S", "CTL-A", "J", "Enter", "CTL-L",
             "M", "CTL-R", "U", "CTL-D", "ALT-I", "ALT-K", "CTL-C", "T or 5", "F",
             "ALT-L or &", "F1 - F7", "F8, F9", "CTL-F1 - F4", ". or >", ", or <",
             "] and [", "ALT-A", "ALT-= ALT--", "! or ALT-F", "|", "\\", "R", "ALT-D",
             "CTL-J", "CTL-N", "K", "0 or ALT-B", "2 or ALT-M", "V", "ALT-U", "+ or =",
             "- or ALT-X", "I", "CTL-T", "O", "G", "F12"]


def check_summary(path):
    lines = read_lines(path)
    section_counts = {"ALL": 0, "RADIO": 0, "DB": 0, "MARK": 0}
    keys_seen = set()
    for n, raw in enumerate(lines, 1):
        line = expand_tabs(raw)
        if not line:
            problem(path, n, "empty line: column 1 must hold an availability code")
            continue
        code = line[0]
        if code not in SHOWN_CODES:
            continue  # never shown nor printed: a note for whoever edits the file
        text = line[1:72]
        tags = line[71:]
        if len(line) > 71 and line[71] != " ":
            problem(path, n, "column 72 is shared by text and tags and must stay blank")
        words = tags.split()
        for word in words:
            if word not in SECTION_TAGS and word != "-":
                problem(path, n, "unknown section tag %r" % word)
        hidden = "-" in tags
        if "reserved" in text and code != " ":
            problem(path, n, "a 'reserved' line must have a blank code, or it is printed")
        if hidden and "reserved" in text:
            problem(path, n, "a hidden 'reserved' line is neither shown nor printed")
        if len(text.rstrip()) > 70:
            problem(path, n, "text longer than 70 characters")
        if not text.strip():
            problem(path, n, "line without text")
        if not hidden:
            section_counts["ALL"] += 1
            for tag in SECTION_TAGS:
                if tag in tags:
                    section_counts[tag] += 1
        keys_seen.add(text[:12].rstrip())
    for section, count in section_counts.items():
        if count == 0:
            problem(path, 0, "help section %s has no lines" % section)
    for key in HELP_KEYS:
        if key not in keys_seen:
            problem(path, 0, "no help line for the key %r" % key)
    return section_counts


# --- TEMPLATE.TXT -----------------------------------------------------------------

def check_template(path):
    lines = read_lines(path)
    keys = []
    for n, raw in enumerate(lines, 1):
        line = expand_tabs(raw).rstrip(" ")  # tabs are allowed; columns count after expansion
        padded = line.ljust(155)
        station, location = padded[0:19], padded[39:66]
        if not station.strip():
            problem(path, n, "no station ID in columns 1-19")
        if station.startswith(" "):
            problem(path, n, "station ID does not start in column 1")
        if len(line) < 40 or not location.strip():
            problem(path, n, "no location in columns 40-66")
        for first, last in ((67, 69), (139, 139), (144, 144), (149, 149)):
            if len(line) >= first and padded[first - 1:last].strip():
                problem(path, n, "columns %d-%d are not read and must be blank" % (first, last))
        if len(line) >= 70:
            comment = padded[69:138]
            if comment.startswith(" "):
                problem(path, n, "comment does not start in column 70")
            check_pbs_bwc_prefix(path, n, comment)
        for first, width, name, check in ((140, 4, "start", valid_time),
                                          (145, 4, "end", valid_time),
                                          (150, 6, "date", valid_date)):
            if len(line) >= first and not check(padded[first - 1:first - 1 + width]):
                problem(path, n, "%s %r in columns %d-%d" % (name, padded[first - 1:first - 1 + width],
                                                            first, first + width - 1))
        if len(line) > 155:
            problem(path, n, "line longer than 155 columns")
        keys.append(picker_key(line))
    for n in range(1, len(keys)):
        if keys[n] < keys[n - 1]:
            problem(path, n + 1, "out of order: the picker's type-ahead needs sorted lines")
    return len(lines)


# --- BAND.TXT ---------------------------------------------------------------------

def check_bands(path):
    lines = read_lines(path)
    previous = None
    for n, raw in enumerate(lines, 1):
        line = expand_tabs(raw)
        m = re.match(r" *(\d+) +(\d+)(.*)$", line)
        if not m:
            problem(path, n, "does not begin with two whole numbers of kHz")
            continue
        start, stop, name = int(m.group(1)), int(m.group(2)), m.group(3)
        if not name.startswith(" ") or not name.strip():
            problem(path, n, "no band name after the two numbers")
        if not 0 < start < stop < 100000:
            problem(path, n, "start %d not below stop %d (or out of range)" % (start, stop))
        if len(line) > 77:
            problem(path, n, "longer than the picker shows (77 characters)")
        key = picker_key(line)
        if previous is not None and key < previous:
            problem(path, n, "out of order: the picker's type-ahead needs sorted lines")
        previous = key
    return len(lines)


# --- KAV.DOC and kav.1 ------------------------------------------------------------

KAV_OPTIONS = ["--help", "--version", "--dir", "--com1", "--com2", "--printer", "--graphics",
               "--demo-setup"]
RXSIM_OPTIONS = ["--type", "--link", "--no-version", "--no-narrow", "--silent", "--garbage",
                 "--line-speed", "--trace", "--band", "--seed", "--squelch"]


def options_of(program):
    """The options a built program's --help lists, so that the manuals follow the build."""
    import subprocess
    out = subprocess.run([program, "--help"], capture_output=True, text=True).stdout
    return re.findall(r"^\s+(--[a-z0-9-]+)", out, re.M)


if os.environ.get("KAV_BIN"):
    KAV_OPTIONS = sorted(set(KAV_OPTIONS) | set(options_of(os.environ["KAV_BIN"])))
if os.environ.get("RXSIM_BIN"):
    RXSIM_OPTIONS = sorted(set(RXSIM_OPTIONS) | set(options_of(os.environ["RXSIM_BIN"])))


def check_manual(path):
    lines = read_lines(path)
    for n, line in enumerate(lines, 1):
        if "\t" in line:
            problem(path, n, "tab character")
        if len(line) > 80:
            problem(path, n, "line of %d columns" % len(line))
    text = "\n".join(lines)
    for option in KAV_OPTIONS:
        if option not in text:
            problem(path, 0, "option %s not described" % option)
    return len(lines)


def check_man_page(path):
    lines = read_lines(path)
    if not lines or not lines[0].startswith(".TH KAV 1"):
        problem(path, 1, "first line is not .TH KAV 1 ...")
    text = "\n".join(lines).replace("\\-", "-")
    for option in KAV_OPTIONS + RXSIM_OPTIONS:
        if option not in text:
            problem(path, 0, "option %s not described" % option)
    return len(lines)


def main(argv):
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    data = argv[1] if len(argv) > 1 else os.path.join(here, "data")
    doc = argv[2] if len(argv) > 2 else os.path.join(here, "doc")
    checks = [(check_sample_log, os.path.join(data, "SAMPLE.log")),
              (check_summary, os.path.join(data, "SUMMARY.CMD")),
              (check_template, os.path.join(data, "TEMPLATE.TXT")),
              (check_bands, os.path.join(data, "BAND.TXT")),
              (check_manual, os.path.join(data, "KAV.DOC")),
              (check_man_page, os.path.join(doc, "kav.1"))]
    for check, path in checks:
        if not os.path.exists(path):
            problem(path, 0, "missing")
            continue
        result = check(path)
        print("%-13s %s" % (os.path.basename(path), result))
    for p in problems:
        print(p)
    print("%d problem(s)" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
