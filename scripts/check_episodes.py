#!/usr/bin/env python3
"""Validate the episode catalogue data.

Checks resources/episodes.txt (the titles the resource compiler turns into
the Episodes submenu labels) and kvlpmdt/ep*.dat (the per-episode data
files).  Prints one line per violation and exits 1 if there is any.

Usage: scripts/check_episodes.py [--root DIR] [--labels]
  --root DIR  repository root (default: the parent of this script's folder)
  --labels    also print every built menu label, padded and bracketed
"""

import argparse
import datetime
import os
import re
import sys

FIRST_CMD = 1002
LAST_CMD = 1177
EPISODE_COUNT = LAST_CMD - FIRST_CMD + 1
LINE_COUNT = 11
LINE_MAX = 64
NOT_AVAILABLE = "< Data Not Available >"


class Season:
    def __init__(self, number, first_cmd, count, width, run_first, run_last, run_digits):
        self.number = number
        self.first_cmd = first_cmd
        self.count = count
        self.width = width
        self.run_first = run_first      # rows counted from 1 within the season
        self.run_last = run_last
        self.run_digits = run_digits    # mnemonic digits of the run, in row order

    def in_run(self, row):
        return self.run_first <= row <= self.run_last


SEASONS = [
    Season(1, 1002, 25, 35, 1, 9, "234567890"),
    Season(2, 1027, 22, 30, 4, 13, "0123456789"),
    Season(3, 1049, 26, 32, 2, 11, "0123456789"),
    Season(4, 1075, 26, 33, 7, 16, "1234567890"),
    Season(5, 1101, 26, 30, 1, 10, "1234567890"),
    Season(6, 1127, 26, 26, 4, 13, "0123456789"),
    Season(7, 1153, 25, 30, 8, 17, "0123456789"),
]
# Season 7 labels keep at least this many trailing blanks.
LAST_SEASON_MIN_BLANKS = 5


def season_rows():
    """Yield (season, row, command id) in catalogue order."""
    for s in SEASONS:
        for row in range(1, s.count + 1):
            yield s, row, s.first_cmd + row - 1


def episode_number(season, row):
    if season.number == 1:
        return 101 if row == 1 else 101 + row
    return 100 * season.number + row


def label_number(cmd):
    if cmd == FIRST_CMD:
        return "101/102"
    if cmd == LAST_CMD:
        return "277/278"
    return str(cmd - 900)


def build_label(cmd, in_run, title):
    """Unpadded label: '#', the printed label number, a blank and the title."""
    num = label_number(cmd)
    if in_run:
        num = num[:-1] + "~" + num[-1]
    return "#" + num + " " + title


def mnemonic_of(label):
    i = label.find("~")
    return label[i + 1] if 0 <= i < len(label) - 1 else None


class Report:
    def __init__(self):
        self.errors = []

    def error(self, where, msg):
        self.errors.append(f"{where}: {msg}")


def bad_bytes(data, allowed):
    """Yield (line number, byte) for bytes outside `allowed`."""
    line = 1
    for b in data:
        if b not in allowed:
            yield line, b
        if b == 0x0A:
            line += 1


PRINTABLE = set(range(0x20, 0x7F))


def read_titles(path, rep):
    """Return {cmd: title} from episodes.txt, reporting format errors."""
    name = "resources/episodes.txt"
    try:
        data = open(path, "rb").read()
    except OSError as e:
        rep.error(name, f"cannot read: {e}")
        return {}
    for line, b in bad_bytes(data, PRINTABLE | {0x09, 0x0A}):
        rep.error(f"{name}:{line}", f"byte 0x{b:02X} is not plain ASCII text (tab and LF allowed)")
    text = data.decode("ascii", errors="replace")
    if text and not text.endswith("\n"):
        rep.error(name, "last line has no line feed")

    entries = []
    for lineno, line in enumerate(text.split("\n"), 1):
        if not line.strip() or line.startswith("#"):
            continue
        m = re.fullmatch(r"(\d+)\t(.*)", line)
        if not m:
            rep.error(f"{name}:{lineno}", f"expected '<command id><TAB><title>', got {line!r}")
            continue
        cmd, title = int(m.group(1)), m.group(2)
        where = f"{name}:{lineno}"
        if not title:
            rep.error(where, f"command {cmd} has an empty title")
        elif title != title.strip(" "):
            rep.error(where, f"title {title!r} has leading or trailing blanks")
        if "\t" in title:
            rep.error(where, "title holds a tab")
        if title.startswith("#"):
            rep.error(where, f"title {title!r} must not carry the '#number ' prefix")
        entries.append((lineno, cmd, title))

    if len(entries) != EPISODE_COUNT:
        rep.error(name, f"{len(entries)} title lines, expected {EPISODE_COUNT}")
    titles = {}
    for i, (lineno, cmd, title) in enumerate(entries):
        want = FIRST_CMD + i
        if cmd != want:
            rep.error(f"{name}:{lineno}", f"command id {cmd} out of order, expected {want}")
        if cmd in titles:
            rep.error(f"{name}:{lineno}", f"command id {cmd} appears twice")
        titles[cmd] = title

    seen = {}
    for cmd, title in titles.items():
        key = title.replace("~", "").lower()
        if key in seen:
            rep.error(name, f"commands {seen[key]} and {cmd} share the title {title.replace('~', '')!r}")
        seen.setdefault(key, cmd)
    return titles


def check_labels(titles, rep, show_labels):
    """Check the menu labels built from the titles; return {season: longest}."""
    name = "resources/episodes.txt"
    longest = {}
    for s in SEASONS:
        labels = []
        used = {}
        run_digits = ""
        for row in range(1, s.count + 1):
            cmd = s.first_cmd + row - 1
            title = titles.get(cmd)
            if title is None:
                continue
            where = f"{name}: command {cmd} (season {s.number} row {row})"
            in_run = s.in_run(row)
            tildes = title.count("~")
            if in_run and tildes:
                rep.error(where, f"run row title {title!r} must hold no '~' (the label number carries it)")
            if not in_run and tildes != 1:
                rep.error(where, f"title {title!r} holds {tildes} '~', expected exactly 1")
            label = build_label(cmd, in_run, title)
            labels.append((cmd, label))
            if label.count("~") != 1:
                continue
            mn = mnemonic_of(label)
            if mn is None or not (mn.isascii() and mn.isalnum()):
                rep.error(where, f"mnemonic after '~' in {label!r} is {mn!r}, not a letter or digit")
                continue
            if in_run:
                run_digits += mn
            elif s.number == 1 and mn == "1":
                rep.error(where, "digit 1 is reserved in season 1; use a letter")
            key = mn.lower()
            if key in used:
                rep.error(where, f"mnemonic {mn!r} already used by command {used[key]}")
            else:
                used[key] = cmd

        if run_digits and run_digits != s.run_digits:
            rep.error(name, f"season {s.number} run digits {run_digits}, expected {s.run_digits}")
        if not labels:
            continue
        limit = s.width - (LAST_SEASON_MIN_BLANKS if s.number == 7 else 1)
        for cmd, label in labels:
            if len(label) > limit:
                rep.error(f"{name}: command {cmd}",
                          f"label {label!r} is {len(label)} characters, season {s.number} allows {limit}")
        top = max(len(label) for _, label in labels)
        longest[s.number] = top
        if s.number != 7 and top != s.width - 1:
            rep.error(name, f"season {s.number}: longest label is {top} characters, "
                            f"must be exactly {s.width - 1} (width {s.width} less one blank)")
        if show_labels:
            print(f"Season {s.number} (width {s.width}):")
            for cmd, label in labels:
                print(f"  {cmd} [{label.ljust(s.width)}]")
    return longest


def parse_air_date(text):
    if not re.fullmatch(r"[A-Z][a-z]{2} [1-9]\d?, \d{4}", text):
        return None
    try:
        return datetime.datetime.strptime(text, "%b %d, %Y").date()
    except ValueError:
        return None


STORY_DATE = re.compile(r"Helion (\d{4})\.(\d{3})")


def check_data_files(root, titles, rep):
    """Check kvlpmdt/ep*.dat; return (file count, CR LF count, files with placeholders)."""
    folder = os.path.join(root, "kvlpmdt")
    expected = {}
    for s, row, cmd in season_rows():
        expected[f"ep{episode_number(s, row)}.dat"] = (s, row, cmd)
    try:
        present = set(os.listdir(folder))
    except OSError as e:
        rep.error("kvlpmdt", f"cannot list: {e}")
        return 0, 0, 0
    for extra in sorted(present - set(expected)):
        rep.error(f"kvlpmdt/{extra}", "unexpected file (no episode has this number)")
    for missing in sorted(set(expected) - present, key=lambda n: int(n[2:-4])):
        rep.error(f"kvlpmdt/{missing}", "missing")

    crlf_files = 0
    placeholder_files = 0
    last_air = None
    last_story = {}
    for fname, (s, row, cmd) in sorted(expected.items(), key=lambda kv: kv[1][2]):
        if fname not in present:
            continue
        name = f"kvlpmdt/{fname}"
        data = open(os.path.join(folder, fname), "rb").read()
        for line, b in bad_bytes(data, PRINTABLE | {0x0A, 0x0D}):
            rep.error(f"{name}:{line}", f"byte 0x{b:02X} is not plain ASCII text")
        text = data.decode("ascii", errors="replace")
        if not text.endswith("\n"):
            rep.error(name, "last line has no line end")
        crlf = text.count("\r\n")
        lf = text.count("\n")
        if crlf and crlf != lf:
            rep.error(name, "mixes CR LF and LF line ends")
        if text.replace("\r\n", "").count("\r"):
            rep.error(name, "holds a carriage return outside a CR LF line end")
        if crlf:
            crlf_files += 1
        lines = text.replace("\r\n", "\n").split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        if len(lines) != LINE_COUNT:
            rep.error(name, f"{len(lines)} lines, expected {LINE_COUNT}")
        for i, line in enumerate(lines, 1):
            if len(line) > LINE_MAX:
                rep.error(f"{name}:{i}", f"{len(line)} characters, at most {LINE_MAX} allowed")
            if not line.strip():
                rep.error(f"{name}:{i}", "empty line")
            elif line != line.strip():
                rep.error(f"{name}:{i}", "leading or trailing blanks")
            if "Not Available" in line and line != NOT_AVAILABLE:
                rep.error(f"{name}:{i}", f"placeholder must read exactly {NOT_AVAILABLE!r}")
        if any(line == NOT_AVAILABLE for line in lines):
            placeholder_files += 1
        if len(lines) < LINE_COUNT:
            continue

        ep = episode_number(s, row)
        allowed = {str(ep)} | ({"101/102"} if ep == 101 else set()) | ({"725/726"} if ep == 725 else set())
        if lines[0] not in allowed:
            rep.error(f"{name}:1", f"episode number {lines[0]!r}, expected {' or '.join(sorted(allowed))}")

        title = titles.get(cmd)
        if title is not None and lines[1] != title.replace("~", ""):
            rep.error(f"{name}:2", f"title {lines[1]!r} differs from episodes.txt {title.replace('~', '')!r}")

        if lines[2] != NOT_AVAILABLE:
            air = parse_air_date(lines[2])
            if air is None:
                rep.error(f"{name}:3", f"air date {lines[2]!r} is not like 'Sep 14, 1998'")
            else:
                if last_air and air <= last_air:
                    rep.error(f"{name}:3", f"air date {lines[2]} not after the previous episode's")
                last_air = air

        if lines[6] != NOT_AVAILABLE:
            m = STORY_DATE.fullmatch(lines[6])
            if not m:
                rep.error(f"{name}:7", f"in-story date {lines[6]!r} is not like 'Helion 4318.042'")
            else:
                value = (int(m.group(1)), int(m.group(2)))
                prev = last_story.get(s.number)
                if prev and value <= prev:
                    rep.error(f"{name}:7", "in-story date not after the previous one of the season")
                last_story[s.number] = value

    if not 3 <= crlf_files <= 4:
        rep.error("kvlpmdt", f"{crlf_files} files use CR LF line ends, expected 3 or 4")
    if placeholder_files == 0:
        rep.error("kvlpmdt", f"no file uses the placeholder {NOT_AVAILABLE!r}")
    return len(present & set(expected)), crlf_files, placeholder_files


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap.add_argument("--labels", action="store_true")
    args = ap.parse_args()

    rep = Report()
    titles = read_titles(os.path.join(args.root, "resources", "episodes.txt"), rep)
    longest = check_labels(titles, rep, args.labels)
    files, crlf, placeholders = check_data_files(args.root, titles, rep)

    for e in rep.errors:
        print(e, file=sys.stderr)
    summary = ", ".join(f"S{n} {v}/{SEASONS[n - 1].width}" for n, v in sorted(longest.items()))
    print(f"longest label per season (length/width): {summary}")
    print(f"{len(titles)} titles, {files} data files ({crlf} with CR LF, {placeholders} with placeholders)")
    if rep.errors:
        print(f"FAILED: {len(rep.errors)} problem(s)", file=sys.stderr)
        return 1
    print("OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
