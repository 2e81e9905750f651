#!/usr/bin/python3
"""The installer's window in a real X server (Xvfb, 1024x768, with the openbox window
manager), read the way assistive technologies read it, through AT-SPI on a private D-Bus
session, and driven with the real keyboard, mouse and clipboard.

Usage: tests/x11_window.py APP_CHILD CASE
APP_CHILD is tests/app_child (the installer's entry point with steps of its own); CASE is one
of the functions named in CASES below. Exits 0 when the case holds. Each run has a runtime
folder of its own, so that runs side by side do not share an accessibility bus, and settings
and cache folders of their own, where the desktop's programs write what they keep.
"""
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

SCREEN = (1024, 768)
TITLE = "Install tovik"
HEADING = "Setting up tovik on this computer"
DONE = "Done. You can close this window."
# The final line after a failure: this sentence, and the command on a line of its own.
NOT_FINISHED = "Not finished. In Terminal:\n"
AGENT_UP = " tovik agent up"
LONG_NOTE = " ".join(f"word{i}" for i in range(600))
# A few hundred words with long addresses in them, and a plain beginning and ending to read
# back (words of letters only: text recognition mistakes a 0 for an o).
URL_NOTE = "here are the opening words " + " ".join(
    f"word{i} https://example.dev/a/very/long/path/segment{i}/with-more-parts/file{i}.html"
    if i % 25 == 0 else f"word{i}" for i in range(300)) + " and these are the closing words"
# Wider than a line at any font: the line breaks inside it, and is still read as a label.
DIGEST_NOTE = "SHA-256 is " + "0123456789abcdef" * 4
# A status line is read as a label; the final line after a failure, with the command for
# Terminal, as a read-only text view.
LABEL, TEXT = "label", "text"
WORD_JOINER = "\u2060"
# A failing command that writes terminal controls amid its text (tests/standins/tovik).
CONTROLS_COMMAND = ("TOVIK_STANDIN_CONTROLS_UP=1 " +
                    shlex.quote(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                             "standins", "tovik")) + " agent up --at-login")
CONTROLS_ERROR = "error: port 7777 is taken by another agent"
STANDIN = shlex.quote(os.path.join(os.path.dirname(os.path.abspath(__file__)), "standins",
                                   "tovik"))
# What those controls would leave if shown: ESC, BEL, backspace, NUL, C1 controls, a payload.
CONTROL_TRACES = ("\x1b", "\x07", "\b", "\x00", "\x9b", "\x85", "\x9a", "aGVsbG8=", "]0;", "]52;")


class Failed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failed(message)


def wait_for(condition, what, limit=20.0):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    raise Failed(f"timed out waiting for {what}")


class Display:
    """Xvfb on the first free display number, with openbox; both ended on exit."""

    def __enter__(self):
        self.processes = []
        try:
            self.start()
        except BaseException:
            self.__exit__()
            raise
        return self

    def start(self):
        read_end, write_end = os.pipe()
        self.processes.append(subprocess.Popen(
            # -noreset: a server whose last client leaves starts afresh, refusing whoever
            # connects meanwhile (the window manager, the program under test).
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
             "-nolisten", "tcp", "-noreset"], pass_fds=[write_end], stderr=subprocess.DEVNULL))
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            number = announced.readline().strip()
        check(number, "Xvfb did not start")
        os.environ["DISPLAY"] = ":" + number
        self.log = tempfile.TemporaryFile(mode="w+")
        manager = subprocess.Popen(["openbox", "--sm-disable"], stdout=self.log,
                                   stderr=subprocess.STDOUT)
        self.processes.append(manager)

        def managed():
            check(manager.poll() is None, f"openbox ended ({manager.returncode}): {self.output()}")
            return "window id" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                 capture_output=True, text=True).stdout
        try:
            wait_for(managed, "the window manager", limit=60)
        except Failed as failure:
            raise Failed(f"{failure}: {self.output()}")

    def output(self):
        self.log.seek(0)
        return self.log.read()[-2000:]

    def __exit__(self, *_):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


class Installer:
    """The child program in the real X window, until it has offered Close."""

    def __init__(self, program, steps, note=None, extra=None, wait_for_close=True):
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb", APP_CHILD_STEPS=steps,
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **(extra or {}))
        environment.pop("TOVIK_INSTALL_QUIT", None)
        if note is not None:
            environment["APP_CHILD_NOTE"] = note
        self.process = subprocess.Popen([program], env=environment, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True)
        try:
            if wait_for_close:
                line = self.process.stdout.readline().strip()
                check(line == "button", f"no Close button (read {line!r})")
            self.window = wait_for(self.find_window, "the window through AT-SPI")
        except BaseException:
            self.end()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.end()

    def find_window(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None or app.get_process_id() != self.process.pid:
                continue
            for window in app:
                if window is not None and window.name == TITLE:
                    return window
        return None

    def exit_status(self, limit=5.0):
        try:
            return self.process.wait(limit)
        except subprocess.TimeoutExpired:
            return None

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child
            yield from descendants(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def text_of(node):
    """What a screen reader reads: the text, or for a label without a text interface its name.
    Word joiners, which show nothing and are read as nothing, are left out."""
    try:
        return node.queryText().getText(0, -1).replace(WORD_JOINER, "")
    except NotImplementedError:
        return node.name


def lines(window):
    """Role and text of every status line and of the heading, in order."""
    return [(node.getRoleName(), text_of(node)) for node in descendants(window)
            if node.getRoleName() in (LABEL, TEXT) and showing(node)]


def buttons(window):
    return {node.name: node for node in descendants(window)
            if node.getRoleName() == "push button" and showing(node)}


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def within(inner, outer):
    return (inner[0] >= outer[0] and inner[1] >= outer[1] and
            inner[0] + inner[2] <= outer[0] + outer[2] and inner[1] + inner[3] <= outer[1] + outer[3])


def click(node):
    x, y, width, height = extents(node)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2),
                    "click", "1"], check=True)


def expect_lines(window, expected):
    """expected: the role and text of each status line, below the heading."""
    seen = lines(window)
    want = [(LABEL, HEADING)] + expected
    check(seen == want, f"lines seen through AT-SPI:\n{seen}\nexpected:\n{want}")


def whole_run(program):
    with Installer(program, "ok,ok,ok,ok") as installer:
        check(installer.window.getRoleName() == "dialog", installer.window.getRoleName())
        expected = []
        for number in range(1, 5):
            expected += [(LABEL, f"\u2713  step {number}"), (LABEL, "fine")]
        expect_lines(installer.window, expected + [(LABEL, DONE)])
        check(list(buttons(installer.window)) == ["Close"], buttons(installer.window))
        icon = subprocess.run(["xprop", "-name", TITLE, "_NET_WM_ICON"], capture_output=True,
                              text=True).stdout
        check("Icon (" in icon, f"no window icon: {icon[:200]!r}")


def failed_run(program):
    with Installer(program, "ok,fail,ok", note=DIGEST_NOTE) as installer:
        check(installer.window.getRoleName() == "dialog", installer.window.getRoleName())
        seen = lines(installer.window)
        check(seen[-1][1].startswith(NOT_FINISHED) and seen[-1][1].endswith(AGENT_UP), seen[-1])
        # The command for Terminal holds the script's digest, too long for a line as well.
        expect_lines(installer.window, [(LABEL, "\u2713  step 1"), (LABEL, "fine"),
                                        (LABEL, "\u2717  step 2"), (LABEL, DIGEST_NOTE),
                                        (TEXT, seen[-1][1])])
        check(sorted(buttons(installer.window)) ==
              ["Close", "Copy Command", "Details", "Try Again"], buttons(installer.window))


def long_failure_stays_on_screen(program):
    with Installer(program, "ok,fail", note=LONG_NOTE) as installer:
        screen = (0, 0) + SCREEN
        frame = subprocess.run(["xdotool", "search", "--name", TITLE, "getwindowgeometry"],
                               capture_output=True, text=True, check=True).stdout
        # The window manager has the last word on where the window stands; give it a moment.
        try:
            wait_for(lambda: within(extents(installer.window), screen), "", limit=5)
        except Failed:
            pass
        window = extents(installer.window)
        check(within(window, screen), f"window {window} is not within the screen {screen}")
        final = [node for node in descendants(installer.window)
                 if node.getRoleName() == TEXT and text_of(node).startswith(NOT_FINISHED)]
        check(len(final) == 1, "no final line")
        close = buttons(installer.window)["Close"]
        for node in (final[0], close):
            check(within(extents(node), window), f"{node.name or text_of(node)[:20]!r} "
                  f"at {extents(node)} is not within the window {window}\n{frame}")
        note = [node for node in descendants(installer.window) if node.getRoleName() == LABEL
                and text_of(node) == LONG_NOTE]
        check(len(note) == 1, "the long note is not one line with its whole text")
        click(close)
        status = installer.exit_status()
        check(status == 1, f"Close after a failure ended the program with {status}")


def keypad_enter_closes(program):
    with Installer(program, "ok,fail") as installer:
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", TITLE],
                                capture_output=True, text=True, check=True).stdout.split()[0]
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True)
        subprocess.run(["xdotool", "key", "KP_Enter"], check=True)
        status = installer.exit_status()
        check(status == 1, f"keypad Enter after a failure ended the program with {status}")


def copy_command(program):
    with Installer(program, "fail") as installer:
        final = lines(installer.window)[-1][1]
        check(final.startswith(NOT_FINISHED), final)
        click(buttons(installer.window)["Copy Command"])
        copied = wait_for(lambda: subprocess.run(["xclip", "-o", "-selection", "clipboard"],
                                                 capture_output=True, text=True).stdout,
                          "the clipboard")
        check(copied == final[len(NOT_FINISHED):], f"copied {copied!r}")
        check(copied.endswith(AGENT_UP), copied)
        check(installer.process.poll() is None, "copying ended the program")


def visible_windows():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", TITLE],
                           capture_output=True, text=True).stdout.split()
    return found


def later_copy_brings_the_window_back(program):
    """A second copy started while the first shows its window changes nothing but bringing
    that window back to the front, and ends with status 0; a first copy killed outright
    leaves nothing behind that would keep the next from opening its window."""
    with Installer(program, "ok,fail") as first:
        window = wait_for(visible_windows, "the window")[0]
        subprocess.run(["xdotool", "windowminimize", "--sync", window], check=True)
        check(visible_windows() == [], "the window did not go")
        environment = dict(os.environ, QT_QPA_PLATFORM="xcb", APP_CHILD_STEPS="ok")
        environment.pop("TOVIK_INSTALL_QUIT", None)
        later = subprocess.run([program], env=environment, capture_output=True, text=True,
                               timeout=60)
        check(later.returncode == 0, f"the later copy ended with {later.returncode}: "
              f"{later.stdout}{later.stderr}")
        check(later.stdout == "" and later.stderr == "",
              f"the later copy ran: {later.stdout}{later.stderr}")
        check(wait_for(visible_windows, "the window back", limit=10) == [window],
              f"windows: {visible_windows()}")
        check(first.process.poll() is None, "the first copy ended")
    # Installer.end killed the first copy with SIGKILL.
    with Installer(program, "ok") as after:
        check(after.window is not None, "no window after a killed copy")


def screenshot(box):
    """The pixels of the screen within box (x, y, width, height), as a PNG file's bytes."""
    x, y, width, height = box
    return subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                           "png:-"], capture_output=True, check=True).stdout


def words_on_screen(box):
    """The words that tesseract reads in that part of the screen, scaled up for it."""
    picture = tempfile.NamedTemporaryFile(suffix=".png")
    picture.write(screenshot(box))
    picture.flush()
    scaled = subprocess.run(["convert", picture.name, "-resize", "300%", "png:-"],
                            capture_output=True, check=True).stdout
    # One thread: on a small machine tesseract's threads spin against each other (five
    # times slower on two cores) and read nothing better.
    read = subprocess.run(["tesseract", "stdin", "stdout"], input=scaled, capture_output=True,
                          check=True, env=dict(os.environ, OMP_THREAD_LIMIT="1")).stdout.decode()
    return read.split()


def long_note_scrolls_to_its_end(program):
    with Installer(program, "ok,fail", note=URL_NOTE) as installer:
        lines_box = [node for node in descendants(installer.window)
                     if node.getRoleName() == "scroll bar" and showing(node)]
        check(lines_box, "the lines do not scroll")
        # The newest line is in view from the start: the note's end, judged from the pixels.
        window = extents(installer.window)
        x, y, width, height = extents(lines_box[0])
        lines = (window[0], y, x - window[0], height)
        wait_for(lambda: "closing" in words_on_screen(lines), "the note's end on the screen",
                 limit=10)
        # Scrolled up with the wheel, and down again to the end.
        subprocess.run(["xdotool", "mousemove", "--sync", str(lines[0] + lines[2] // 2),
                        str(lines[1] + lines[3] // 2)], check=True)
        for button in ("4", "5"):
            subprocess.run(["xdotool", "click", "--repeat", "80", "--delay", "5", button],
                           check=True)
            time.sleep(0.3)
            seen = words_on_screen(lines)
            if button == "4":
                check("opening" in seen and "closing" not in seen, f"at the top: {seen[:12]}")
        check(seen[-3:] == ["the", "closing", "words"], f"at the end: {seen[-12:]}")


def busy_sign_changes(program):
    with Installer(program, "block", wait_for_close=False) as installer:
        busy = wait_for(lambda: [node for node in descendants(installer.window)
                                 if node.name == "Working" and showing(node)], "the busy sign")
        row = [node for node in descendants(installer.window)
               if node.getRoleName() == LABEL and text_of(node).endswith("step 1")]
        check(row, "no line for the running step")
        x, y, _, height = extents(row[0])
        bx, by, bwidth, bheight = extents(busy[0])
        line = (x, min(y, by), bx + bwidth - x, max(height, bheight))
        first = screenshot(line)
        # The count moves once a second; a loaded machine may draw it a little late, and a
        # line that never changes still fails.
        wait_for(lambda: screenshot(line) != first,
                 "the running step's line to change (it looked the same)", limit=5)
        check("Cancel" in buttons(installer.window), "no Cancel while the step runs")


def copied_command_outlives_the_program(program):
    """Close hands what was copied to the desktop's clipboard manager, which serves it after
    the program has ended. The manager is xfsettingsd's: it keeps nothing but what an owner
    hands it through the CLIPBOARD_MANAGER selection on its way out (no history that it could
    fill by reading the clipboard at each copy), so the text outlives the program only when
    the program really handed it over."""
    log = tempfile.TemporaryFile(mode="w+")
    manager = subprocess.Popen(["xfsettingsd", "--sm-client-disable", "--disable-wm-check"],
                               stdout=log, stderr=subprocess.STDOUT)
    try:
        def ready():
            check(manager.poll() is None, f"xfsettingsd ended ({manager.returncode})")
            return "CLIPBOARD_MANAGER" in selections()
        try:
            wait_for(ready, "the clipboard manager", limit=60)
        except Failed as failure:
            log.seek(0)
            raise Failed(f"{failure}: {log.read()[-2000:]}")
        with Installer(program, "fail") as installer:
            command = lines(installer.window)[-1][1][len(NOT_FINISHED):]
            click(buttons(installer.window)["Copy Command"])
            wait_for(lambda: buttons(installer.window).get("Copied"), "Copy Command saying Copied")
            click(buttons(installer.window)["Close"])
            status = installer.exit_status(limit=30)
            check(status == 1, f"Close after a failure ended the program with {status}")
        copied = wait_for(lambda: subprocess.run(["xclip", "-o", "-selection", "clipboard"],
                                                 capture_output=True, text=True).stdout,
                          "the clipboard after the program ended (nothing was handed to the "
                          "clipboard manager)", limit=5)
        check(copied == command, f"the clipboard holds {copied!r}")
    finally:
        manager.terminate()
        manager.wait()


def selections():
    """The names of the X selections that have an owner."""
    probe = ("import sys, Xlib.display as d; x = d.Display(); "
             "print(' '.join(n for n in sys.argv[1:] "
             "if x.get_selection_owner(x.intern_atom(n)) != 0))")
    return subprocess.run([sys.executable, "-c", probe, "CLIPBOARD_MANAGER", "CLIPBOARD"],
                          capture_output=True, text=True).stdout.split()


def window_geometry():
    """Where the installer's window stands on the screen, in the screen's own pixels."""
    shell = subprocess.run(["xdotool", "search", "--name", TITLE, "getwindowgeometry", "--shell"],
                           capture_output=True, text=True, check=True).stdout
    values = dict(line.split("=", 1) for line in shell.split())
    return tuple(int(values[name]) for name in ("X", "Y", "WIDTH", "HEIGHT"))


def large_text_stays_on_screen(program):
    """With the desktop's usual text, then with larger text: the window grows with it and
    stays on the screen, the buttons within it."""
    seen = {}
    for name, extra in (("usual", {}), ("large", {"QT_FONT_DPI": "144"})):
        with Installer(program, "ok,fail", extra=extra) as installer:
            try:
                wait_for(lambda: within(window_geometry(), (0, 0) + SCREEN), "", limit=5)
            except Failed:
                pass
            seen[name] = window_geometry()
            check(within(seen[name], (0, 0) + SCREEN), f"{name} text: {seen} is off the screen")
            for button in buttons(installer.window).values():
                check(within(extents(button), extents(installer.window)),
                      f"{name} text: {button.name} is cut off")
    check(seen["large"][2] >= 1.3 * seen["usual"][2], f"the window did not grow: {seen}")


def details_through_atspi(program):
    """Details shows the failed step's command and its whole output, with the log's path
    under them, read through AT-SPI."""
    command = "print 'first of two'; print -u2 'it broke here'; exit 3"
    log = os.path.join(os.environ["XDG_STATE_HOME"], "tovik-installer", "install.log")
    extra = {"APP_CHILD_COMMAND_1": command, "HOME": os.environ["XDG_RUNTIME_DIR"]}
    with Installer(program, "command", extra=extra) as installer:
        def details():
            return [node for node in descendants(installer.window)
                    if node.getRoleName() == TEXT and node.name == "Details" and showing(node)]
        check(not details(), "the details show before Details was pressed")
        click(buttons(installer.window)["Details"])
        shown = wait_for(details, "the details through AT-SPI")
        check(shown[0].getState().contains(pyatspi.STATE_SELECTABLE_TEXT) or
              not shown[0].getState().contains(pyatspi.STATE_EDITABLE), "the details are editable")
        check(within(extents(shown[0]), extents(installer.window)), "the details are cut off")
        text = text_of(shown[0])
        check(text.startswith("$ " + command + "\nfirst of two\nit broke here\n"),
              f"the details: {text!r}")
        # The log's path on a line under them.
        seen = lines(installer.window)
        panel = seen.index((TEXT, text))
        check(any(log in line for _, line in seen[panel + 1:]),
              f"no line under the details names the log {log}: {seen[panel:]}")


def details_hold_the_text_alone(program):
    with Installer(program, "command", extra={"APP_CHILD_COMMAND_1": CONTROLS_COMMAND}) \
            as installer:
        seen = lines(installer.window)
        check((LABEL, CONTROLS_ERROR) in seen or (TEXT, CONTROLS_ERROR) in seen, seen)
        click(buttons(installer.window)["Details"])
        shown = wait_for(lambda: [node for node in descendants(installer.window)
                                  if node.getRoleName() == TEXT and node.name == "Details"
                                  and showing(node)], "the details through AT-SPI")
        text = text_of(shown[0])
        for line in ("starting done", "a NUL: after it", CONTROLS_ERROR, "(exited with status 1)"):
            check(line in text.splitlines(), f"{line!r} is not a line of the details:\n{text!r}")
        traces = [trace for trace in CONTROL_TRACES if trace in text]
        check(not traces, f"the details hold {traces}:\n{text!r}")


class SpokenEvents:
    """What a screen reader speaks of one process without the user moving: the events Orca's
    default script presents whatever has the focus, recorded from the accessibility bus as
    (kind, text): "announcement" and its text, "notification" and the name of an object of
    that role that starts showing, "focus" and the name and description of what takes the
    focus. Listening starts before the program, so that the program knows it is listened to."""

    TYPES = ("object:announcement", "object:state-changed:showing",
             "object:state-changed:focused")

    def __init__(self):
        self.pid = None
        self.heard = []
        self.early = []
        pyatspi.Registry.registerEventListener(self.hear, *self.TYPES)

    def hear(self, event):
        try:
            if event.source.get_process_id() != self.pid or not event.detail1:
                return
            if event.type.startswith("object:announcement"):
                self.heard.append(("announcement", str(event.any_data)))
            elif event.type.startswith("object:state-changed:showing"):
                if event.source.getRoleName() == "notification":
                    self.heard.append(("notification", event.source.name))
            else:
                spoken = " ".join(part for part in (event.source.name, event.source.description)
                                  if part)
                self.heard.append(("focus", spoken))
        except GLib.Error:
            # Gone by the time it is asked (a step's clock, say): nothing a reader could say.
            pass

    def pump(self, seconds):
        deadline = time.monotonic() + seconds
        context = GLib.MainContext.default()
        while time.monotonic() < deadline:
            while context.iteration(False):
                pass
            time.sleep(0.02)

    def texts(self):
        return [text for kind, text in self.heard if kind in ("announcement", "notification")]


def running_step_shows_its_latest_output(program):
    """A command that redraws its progress in place and then waits: its last frame shows in a
    line under the running step, in place of the earlier ones, unspoken, and goes once the step
    ends."""
    release = os.path.join(os.environ["XDG_RUNTIME_DIR"], "release")
    command = f"TOVIK_STANDIN_PROGRESS_UP={shlex.quote(release)} {STANDIN} agent up"
    spoken = SpokenEvents()
    with Installer(program, "command", extra={"APP_CHILD_COMMAND_1": command},
                   wait_for_close=False) as installer:
        spoken.pid = installer.process.pid
        def progress():
            return [node for node in descendants(installer.window) if node.getRoleName() == LABEL
                    and showing(node) and text_of(node).startswith("starting the agent")]
        shown = wait_for(progress, "the command's output under the running step")
        # Given time to show a later frame, were there one.
        time.sleep(0.5)
        shown = progress()
        check([text_of(node) for node in shown] == ["starting the agent  90%"],
              f"the running step's output: {[text_of(node) for node in shown]}")
        title = [node for node in descendants(installer.window)
                 if node.getRoleName() == LABEL and text_of(node) == "\u2026  step 1"]
        check(title, f"no running step's line: {lines(installer.window)}")
        check(extents(shown[0])[1] >= extents(title[0])[1] + extents(title[0])[3],
              f"the output at {extents(shown[0])} is not under the step at {extents(title[0])}")
        check(within(extents(shown[0]), extents(installer.window)), "the output runs past the window")
        open(release, "w").close()
        line = installer.process.stdout.readline().strip()
        check(line == "button", f"no Close button (read {line!r})")
        expect_lines(installer.window, [(LABEL, "\u2713  step 1"), (LABEL, "agent running"),
                                        (LABEL, DONE)])
        # A screen reader hears the step's end, not each frame of its output.
        spoken.pump(0.5)
        check(not [text for _, text in spoken.heard if "starting the agent" in text],
              f"the output was spoken: {spoken.heard}")


def spoken_run(program, steps, final_start, final_end, extra=None):
    """Runs the steps, each with the note "fine" when it succeeds and "broke" when it fails:
    each step's end is spoken, then the run's end (the final line, from final_start to
    final_end, and the buttons), in that order, and nothing takes the focus while the steps
    run but the window."""
    spoken = SpokenEvents()
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", APP_CHILD_STEPS=steps,
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **(extra or {}))
    environment.pop("TOVIK_INSTALL_QUIT", None)
    process = subprocess.Popen([program], env=environment, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    spoken.pid = process.pid
    try:
        check(process.stdout.readline().strip() == "button", "no Close button")
        expected = [f"step {number}: done. fine" if kind == "ok" else f"step {number}: failed. broke"
                    for number, kind in enumerate(steps.split(","), start=1)]

        def heard_all():
            texts = spoken.texts()
            return (len(texts) == len(expected) + 1 and texts[:-1] == expected and
                    texts[-1].startswith(final_start) and texts[-1].endswith(final_end))
        deadline = time.monotonic() + 10
        while not heard_all() and time.monotonic() < deadline:
            spoken.pump(0.2)
        check(heard_all(), f"spoken:\n{spoken.heard}\nexpected, in order:\n{expected}\n"
              f"{final_start!r} ... {final_end!r}")
        last_step = [text for _, text in spoken.heard].index(expected[-1])
        moved = [text for kind, text in spoken.heard[:last_step]
                 if kind == "focus" and text != TITLE]
        check(not moved, f"the focus moved during the run: {spoken.heard}")
    finally:
        process.kill()
        process.wait()


def spoken_after_success(program):
    spoken_run(program, "ok,ok", DONE, DONE + " Buttons: Close.")


# What a new Terminal window needs is heard with Done, the line to add included.
def spoken_with_path_advice(program):
    spoken_run(program, "ok,ok", DONE + " tovik is in ~/.tovik/bin",
               'export PATH="$HOME/.tovik/bin:$PATH" Buttons: Copy Line, Close.',
               extra={"APP_CHILD_ADVICE": "1"})


def spoken_after_failure(program):
    spoken_run(program, "ok,fail", NOT_FINISHED.replace("\n", " "),
               AGENT_UP + " Buttons: Copy Command, Details, Try Again, Close.")


CASES = {case.__name__: case for case in (whole_run, failed_run, long_failure_stays_on_screen,
                                         keypad_enter_closes, copy_command,
                                         later_copy_brings_the_window_back,
                                         long_note_scrolls_to_its_end, busy_sign_changes,
                                         copied_command_outlives_the_program,
                                         large_text_stays_on_screen, details_through_atspi,
                                         details_hold_the_text_alone,
                                         running_step_shows_its_latest_output, spoken_with_path_advice,
                                         spoken_after_success, spoken_after_failure)}


def main():
    program, case = sys.argv[1], sys.argv[2]
    if "X11_WINDOW_SESSION" not in os.environ:
        runtime = tempfile.mkdtemp(prefix="x11-window-")
        try:
            environment = dict(os.environ, X11_WINDOW_SESSION="1", XDG_RUNTIME_DIR=runtime,
                               XDG_STATE_HOME=os.path.join(runtime, "state"),
                               XDG_CONFIG_HOME=os.path.join(runtime, "config"),
                               XDG_CACHE_HOME=os.path.join(runtime, "cache"))
            return subprocess.run(["dbus-run-session", "--", sys.executable] + sys.argv,
                                  env=environment).returncode
        finally:
            shutil.rmtree(runtime, ignore_errors=True)
    with Display():
        try:
            CASES[case](program)
        except Failed as failure:
            print(f"{case}: {failure}", file=sys.stderr)
            return 1
    print(f"{case}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
