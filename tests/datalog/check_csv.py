#!/usr/bin/env python3
"""Reads a datalog with nothing but Python's csv module, as a user's script would."""
import csv
import datetime
import sys

with open(sys.argv[1], newline="") as f:
    rows = [r for r in csv.reader(f) if r and not r[0].startswith("#")]
header, data = rows[0], rows[1:]
assert header[:2] == ["t_s", "time_utc"], header
for row in data:
    assert len(row) == len(header), row
    datetime.datetime.strptime(row[1], "%Y-%m-%d %H:%M:%S.%f")
    for field in [row[0]] + row[2:]:
        if field:
            float(field)
second = dict(zip(header, data[1]))
print("rows=%d rpm=%s supply_v=%.3f" % (len(data), second["rpm"], float(second["supply_v"])))
