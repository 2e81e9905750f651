#!/usr/bin/python3
"""The whole installer on a Wayland display and no X11: a headless weston on a runtime folder
of its own, the installer in the sandbox (scripts/sandbox.sh) with the quit flag on, neither
DISPLAY nor XDG_SESSION_TYPE set. The window opens with its title and app id (read from the
Wayland protocol that WAYLAND_DEBUG prints), every step succeeds, and standard error holds
nothing but that protocol.

Usage: tests/wayland_window.py TOVIK_INSTALLER
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOCKET = "tovik-wayland"


def main():
    installer = sys.argv[1]
    runtime = tempfile.mkdtemp(prefix="wayland-window-")
    os.chmod(runtime, 0o700)
    log = tempfile.TemporaryFile(mode="w+")
    weston = subprocess.Popen(["weston", "--backend=headless-backend.so", "--use-pixman",
                               f"--socket={SOCKET}", "--idle-time=0"],
                              env=dict(os.environ, XDG_RUNTIME_DIR=runtime),
                              stdout=log, stderr=subprocess.STDOUT)
    try:
        deadline = time.monotonic() + 30
        while not os.path.exists(os.path.join(runtime, SOCKET)):
            if weston.poll() is not None or time.monotonic() > deadline:
                log.seek(0)
                print(f"weston did not start:\n{log.read()[-2000:]}", file=sys.stderr)
                return 1
            time.sleep(0.05)
        environment = {name: value for name, value in os.environ.items()
                       if name not in ("DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                                       "TOVIK_INSTALL_ONLY", "TOVIK_INSTALL_FRESH")}
        environment.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=SOCKET,
                           WAYLAND_DEBUG="client", TOVIK_INSTALL_QUIT="1")
        run = subprocess.run(["sh", os.path.join(ROOT, "scripts/sandbox.sh"), installer],
                             env=environment, capture_output=True, text=True, timeout=120)
    finally:
        weston.terminate()
        weston.wait(10)
        shutil.rmtree(runtime, ignore_errors=True)

    protocol = re.compile(r"^\[\s*\d+\.\d+\]")
    others = [line for line in run.stderr.splitlines() if not protocol.match(line)]
    problems = []
    if run.returncode != 0:
        problems.append(f"the installer ended with {run.returncode}:\n{run.stdout}")
    for request in ('set_title("Install tovik")', 'set_app_id("dev.tovik.Installer")'):
        if request not in run.stderr:
            problems.append(f"the window never sent {request}")
    if others:
        problems.append("standard error holds more than the protocol:\n" + "\n".join(others))
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    print("wayland whole run: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
