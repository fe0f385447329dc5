#!/usr/bin/env python3
"""Reads a recorded datalog with nothing but Python's csv module, as a user's script would.

check_record.py FILE SET_CRC [PROGRAMMED_CRC] [--cut]
  SET_CRC         the set_crc32 the head must name ("-": any eight hex digits)
  PROGRAMMED_CRC  a "set programmed crc32=..." line must name it ("-": no such check)
  --cut           the program was killed: the last line may be cut off
"""
import csv
import datetime
import sys

args = [a for a in sys.argv[1:] if a != "--cut"]
cut = "--cut" in sys.argv
path, set_crc = args[0], args[1]
programmed = args[2] if len(args) > 2 and args[2] != "-" else None

with open(path, newline="", encoding="utf-8") as f:
    text = f.read()
lines = text.split("\n")
if lines and lines[-1] == "":
    lines.pop()
elif cut:
    lines.pop()  # the line the kill cut off
else:
    sys.exit("the file does not end with a line break")

head = {}
notes = []
rows = []
for line in lines:
    if line.startswith("# "):
        body = line[2:]
        if ": " in body and not rows:
            key, value = body.split(": ", 1)
            head[key] = value
        else:
            notes.append(body)
    else:
        rows.extend(csv.reader([line]))
assert lines[0] == "# Korvalent datalog 1", lines[0]
assert head.get("program", "").startswith("Korvalent "), head
crc = head.get("set_crc32", "")
assert len(crc) == 8 and all(c in "0123456789ABCDEF" for c in crc), crc
assert set_crc == "-" or crc == set_crc, (crc, set_crc)
# The advance map's axes, so the log can be counted per cell without its set.
rpm_axis = [int(v) for v in head.get("map_rpm", "").split()]
assert rpm_axis and rpm_axis == sorted(rpm_axis), head.get("map_rpm")
header, data = rows[0], rows[1:]
assert header[:3] == ["t_s", "time_utc", "rpm"], header
assert data, "no samples"
last_t = -1.0
for row in data:
    assert len(row) == len(header), row
    t = float(row[0])
    assert t > last_t, (last_t, row)
    last_t = t
    datetime.datetime.strptime(row[1], "%Y-%m-%d %H:%M:%S.%f")
    rpm = int(row[2])
    assert 0 <= rpm <= 20000, row
assert any(int(r[2]) > 0 for r in data), "the engine never ran"
if programmed:
    wanted = "set programmed crc32=" + programmed
    assert any(n.split(" ", 1)[1] == wanted for n in notes), (wanted, notes)
print("rows=%d notes=%d" % (len(data), len(notes)))
