#!/usr/bin/env python3
"""Desktop scenarios: the built program under a real X server (Xvfb), driven by synthesized
mouse and keyboard input (XTest through xdotool) against the simulated unit, checked by the
state a person's session leaves behind: the unit's memory, the clipboard, the texts shown.

The program publishes what it shows (widget rectangles, texts, menu items, map editor cells)
in the file named by KORVALENT_WIDGET_MAP; the scenarios find their targets there and act
on them with the pointer and the keyboard only.

Usage: desktop_test.py BUILD_BIN_DIR [SCENARIO ...]
"""

import csv
import io
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

LIMITER_BYTE = 26  # rpm / 100
ADVANCE_BYTE = 100  # ten by ten signed degrees, 100 + 10 * row + column
RPM_SCALE = 100
SHEET_MIME = "application/x-cf-quentaro-sheet"  # the map editor's own clipboard format
TIMEOUT = 20.0


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=TIMEOUT, interval=0.1):
    """Polls probe() until it returns something true; returns that value."""
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        try:
            last = probe()
        except (OSError, ValueError, KeyError):
            last = None
        if last:
            return last
        time.sleep(interval)
    raise Failure("timed out waiting for " + what)


class Session:
    """One Xvfb, one simulated unit and one program, in a temporary folder."""

    def __init__(self, bindir, language=None):
        self.bindir = bindir
        self.dir = tempfile.mkdtemp(prefix="kv-desktop-")
        self.procs = []
        self.display = self._start_xvfb()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env["QT_QPA_PLATFORM"] = "xcb"
        self.env["XDG_CONFIG_HOME"] = os.path.join(self.dir, "config")
        self.env["XDG_RUNTIME_DIR"] = os.path.join(self.dir, "runtime")
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        self.memory = os.path.join(self.dir, "unit.mem")
        self.map_path = os.path.join(self.dir, "widgets.json")
        link = os.path.join(self.dir, "tty")
        self._spawn([os.path.join(bindir, "ztq71-sim"), "--link", link, "--memory",
                     self.memory, "--seed", "1"], "sim.log")
        wait_for("the simulated unit's terminal", lambda: os.path.exists(link))
        args = [os.path.join(bindir, "korvalent"), "--com", "all=" + link]
        if language:
            args.insert(1, language)
        self.app = self._spawn(args, "app.log",
                               extra_env={"KORVALENT_WIDGET_MAP": self.map_path})
        wait_for("the main window", lambda: self.widget("BitBtnProgram"))
        # The unit answers: "No Connection" is gone and the unit's name is shown.
        wait_for("the connection", lambda: not self.widget("LabelSpojeni"))
        self.pointer_to(self.widget("PageControl1"))

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1000x24",
             "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.procs.append(proc)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            number = pipe.readline().strip()
        if not number:
            raise Failure("Xvfb did not start")
        return ":" + number.decode()

    def _spawn(self, args, log, extra_env=None):
        env = dict(self.env, **(extra_env or {}))
        out = open(os.path.join(self.dir, log), "wb")
        proc = subprocess.Popen(args, env=env, stdout=out, stderr=subprocess.STDOUT)
        self.procs.append(proc)
        return proc

    def close(self):
        # The program first, politely, so it writes its files as on a normal exit.
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.send_signal(signal.SIGTERM)
                try:
                    proc.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()

    def log(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read().decode(errors="replace")

    # What the window shows.
    def map(self):
        with open(self.map_path, encoding="utf-8") as f:
            return json.load(f)

    def widget(self, name):
        for w in self.map()["widgets"]:
            if w["name"] == name:
                return w
        return None

    def must(self, name):
        return wait_for("widget " + name, lambda: self.widget(name))

    def menu_item(self, name):
        for item in self.map()["menus"]:
            if item["name"] == name:
                return item
        return None

    def tab(self, owner, index):
        for t in self.map()["tabs"]:
            if t["owner"] == owner and t["index"] == index:
                return t
        return None

    def cells(self, editor):
        return [c for c in self.map()["cells"] if c["editor"] == editor]

    # Input, as the X server delivers it to whatever is under the pointer or has the focus.
    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True)

    def pointer_to(self, item, fx=0.5, fy=0.5):
        x, y, w, h = item["rect"]
        self.xdotool("mousemove", int(x + w * fx), int(y + h * fy))
        return item

    def click(self, item, fx=0.5, fy=0.5, button=1, repeat=1):
        self.pointer_to(item, fx, fy)
        time.sleep(0.1)
        self.xdotool("click", "--repeat", repeat, "--delay", 60, button)
        time.sleep(0.2)

    def keys(self, *keys):
        self.xdotool("key", "--delay", 40, *keys)
        time.sleep(0.2)

    def type(self, text):
        self.xdotool("type", "--delay", 40, text)
        time.sleep(0.2)

    def show_page(self, index):
        self.click(wait_for("page tab", lambda: self.tab("PageControl1", index)))
        wait_for("page %d in front" % index,
                 lambda: self.tab("PageControl1", index)["current"])

    # The unit's side.
    def unit_image(self):
        with open(self.memory, encoding="ascii") as f:
            for line in f:
                if line.startswith("image="):
                    return bytes.fromhex(line.strip()[len("image="):])
        raise Failure("the unit's memory file holds no image")

    def programmed(self, check):
        """Waits until the unit's memory satisfies check(image)."""
        return wait_for("the unit's memory", lambda: os.path.exists(self.memory) and
                        check(self.unit_image()))

    def clipboard(self, target=None):
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"] +
                                (["-t", target] if target else []), env=self.env,
                                capture_output=True, timeout=10)
        return result.stdout.decode("utf-8") if result.returncode == 0 else ""


def type_limiter(s, rpm, confirm):
    s.show_page(0)
    edit = s.must("EditOmez2")
    # Into the text, away from the arrows at the right end.
    s.click(edit, fx=0.3)
    if s.map()["focus"] != "EditOmez2" and not s.widget("EditOmez2")["focus"]:
        raise Failure("a click into the limiter's text did not give it the focus (focus: %r)"
                      % s.map()["focus"])
    s.keys("ctrl+a")
    s.type(str(rpm))
    if confirm:
        s.keys("Return")
    s.keys("F9")
    s.programmed(lambda image: image[LIMITER_BYTE] == rpm // RPM_SCALE)
    wait_for("the field to show the value", lambda: str(rpm)[-3:] in s.widget("EditOmez2")["text"])


def scenario_limiter_with_return(s):
    type_limiter(s, 12300, confirm=True)


def scenario_limiter_without_return(s):
    type_limiter(s, 11700, confirm=False)


def scenario_undo_from_field(s):
    # Ctrl+Z and Ctrl+Alt+Z pressed in a number field step the parameter set, a value
    # typed there and not confirmed first.
    s.show_page(0)
    original = s.must("EditOmez2")["text"]
    type_limiter(s, 12300, confirm=True)
    s.click(s.must("EditOmez2"), fx=0.3)
    s.keys("ctrl+a")
    s.type("9900")
    s.keys("ctrl+z")
    wait_for("the typed value to be undone", lambda: s.widget("EditOmez2")["text"] == "12,300")
    s.keys("ctrl+z")
    wait_for("the confirmed value to be undone",
             lambda: s.widget("EditOmez2")["text"] == original)
    s.keys("F9")
    s.programmed(lambda image: image[LIMITER_BYTE] == int(original.replace(",", "")) // RPM_SCALE)
    s.keys("ctrl+alt+z")
    wait_for("the value to be redone", lambda: s.widget("EditOmez2")["text"] == "12,300")
    if not s.widget("EditOmez2")["focus"] and s.map()["focus"] != "EditOmez2":
        raise Failure("the limiter lost the focus (focus: %r)" % s.map()["focus"])


def advance_cell(s):
    s.show_page(2)
    cells = wait_for("advance map cells",
                     lambda: [c for c in s.cells("TabAdvance") if c["col"] >= 0 and c["row"] >= 0])
    return sorted(cells, key=lambda c: (c["row"], c["col"]))[min(2, len(cells) - 1)]


def scenario_map_cell(s):
    cell = advance_cell(s)
    s.click(cell)
    s.type("37")
    s.keys("Return")
    s.keys("F9")
    offset = ADVANCE_BYTE + 10 * cell["row"] + cell["col"]
    s.programmed(lambda image: image[offset] == 37)


# The advance map the window starts with (the start-up set, which the simulated unit holds
# too): rpm columns, load rows in % of throttle, degrees.
START_RPM = [1500, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000]
START_LOAD = [0, 2, 5, 10, 20, 30, 40, 60, 80, 100]
START_ADVANCE = [
    [10, 13, 16, 25, 28, 32, 33, 33, 33, 33], [10, 16, 22, 31, 33, 35, 35, 35, 35, 35],
    [10, 24, 35, 44, 45, 45, 43, 41, 41, 41], [10, 19, 32, 39, 45, 47, 46, 43, 43, 43],
    [10, 12, 15, 25, 31, 33, 32, 32, 32, 31], [10, 12, 16, 25, 28, 30, 33, 32, 32, 32],
    [10, 12, 16, 25, 28, 30, 33, 31, 33, 31], [10, 12, 15, 25, 28, 30, 32, 32, 32, 32],
    [10, 12, 15, 25, 28, 30, 32, 32, 32, 32], [10, 12, 15, 25, 28, 30, 32, 32, 32, 32],
]


def scenario_copy_table(s):
    cell = advance_cell(s)
    s.click(cell, button=3)
    item = wait_for("the Copy table menu item",
                    lambda: next((m for m in s.map()["menus"] if m["text"].replace("&", "") ==
                                  "Copy table"), None))
    s.click(item)
    text = wait_for("the clipboard", s.clipboard)
    # Without a load sensor the map is its last row: the plain text, as a spreadsheet reads
    # it, is the rpm line and that row's degrees, every field a plain number.
    want = [START_RPM, START_ADVANCE[-1]]
    try:
        got = [[float(v) for v in row] for row in csv.reader(io.StringIO(text), delimiter="\t")]
    except ValueError as error:
        raise Failure("the table did not read as numbers (%s): %r" % (error, text))
    if got != want:
        raise Failure("the copied text differs from the map shown: %r, wanted %r" % (got, want))
    # The sheet's own format carries the whole grid: rpm line, then each load row.
    labelled = wait_for("the sheet format", lambda: s.clipboard(SHEET_MIME))
    lines = labelled.split("\n")
    head = dict(line.split("\t", 1) for line in lines[:7])
    if (head.get("SizeX:"), head.get("SizeY:"), head.get("OnlyXY:")) != ("10", "10", "Y"):
        raise Failure("the sheet format's header is wrong: %r" % lines[:7])
    try:
        grid = [[float(v) for v in line.split("\t")[1:]] if i == 0 else
                [float(v) for v in line.split("\t")] for i, line in enumerate(lines[7:])]
    except ValueError as error:
        raise Failure("the sheet format's grid did not read as numbers (%s): %r"
                      % (error, lines[7:]))
    want = [START_RPM] + [[load] + START_ADVANCE[r] for r, load in enumerate(START_LOAD)]
    if grid != want:
        raise Failure("the copied grid differs from the map shown:\n%s\nwanted:\n%s"
                      % ("\n".join(map(str, grid)), "\n".join(map(str, want))))


def english_texts(s, page):
    return {w["name"]: w["text"] for w in s.map()["widgets"]
            if page in w["parents"] and any(ch.isalpha() for ch in w["text"])}


# Words that read the same in English and in the other languages.
SAME_IN_ALL = {"TPS", "Auto", "Plus", "Minus"}


def scenario_language(s):
    s.show_page(0)
    english = english_texts(s, "TabSheetRuzne")
    for menu in ("MenuGerman", "MenuFrench", "MenuCzech"):
        s.click(s.menu_item("MenuLanguage"))
        s.click(wait_for(menu, lambda: s.menu_item(menu)))
        wait_for("the page in another language",
                 lambda: s.widget("LabelOmez2")["text"] != english["LabelOmez2"])
        time.sleep(0.5)
        shown = english_texts(s, "TabSheetRuzne")
        left = {n: t for n, t in shown.items()
                if english.get(n) == t and t.strip(" :&") not in SAME_IN_ALL}
        if left:
            raise Failure("English left on the Miscellaneous page after %s: %r" % (menu, left))


SCENARIOS = {
    "limiter_with_return": scenario_limiter_with_return,
    "limiter_without_return": scenario_limiter_without_return,
    "undo_from_field": scenario_undo_from_field,
    "map_cell": scenario_map_cell,
    "copy_table": scenario_copy_table,
    "language": scenario_language,
}


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    bindir = sys.argv[1]
    names = sys.argv[2:] or list(SCENARIOS)
    for tool in ("Xvfb", "xdotool", "xclip"):
        if shutil.which(tool) is None:
            print("missing tool: " + tool)
            return 1
    failed = []
    for name in names:
        session = None
        try:
            session = Session(bindir)
            SCENARIOS[name](session)
            print("PASS " + name)
        except Exception as error:  # one scenario's failure must not stop the others
            failed.append(name)
            print("FAIL %s: %s" % (name, error))
            traceback.print_exc()
            if session is not None:
                # What the screen showed, beside the test's working folder, for the report.
                shot = os.path.abspath("desktop-%s.png" % name)
                subprocess.run(["import", "-window", "root", shot], env=session.env,
                               stderr=subprocess.DEVNULL)
                print("screenshot: " + shot)
                print("--- program output\n" + session.log("app.log"))
        finally:
            if session is not None:
                session.close()
                shutil.rmtree(session.dir, ignore_errors=True)
    print("%d passed, %d failed" % (len(names) - len(failed), len(failed)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
