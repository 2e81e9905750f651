"""The memory half of scripts/bench-run.sh, run inside scripts/sandbox.sh: the installer's peak
resident memory in a headless run whose second step prints 1 MiB of one kind of output and
then fails (so that its Details are kept to the end), against a run whose step prints
nothing; prints each difference in MiB (target <= 8, whatever the output). Measured by GNU
time, on Linux.
Usage: bench_output_memory.py BUILD_FOLDER RUNS"""
import os, shutil, statistics, subprocess, sys, tempfile
from bench_interleaved import interleaved

build, runs = sys.argv[1], int(sys.argv[2])
home = os.environ["HOME"]
folder = tempfile.mkdtemp()
tool = home + "/.local/bin/tovik"
os.makedirs(os.path.dirname(tool), exist_ok=True)
shutil.copy("tests/standins/tovik", folder + "/standin")
# The stand-in, with `agent up` printing the file first and failing.
with open(tool, "w") as wrapper:
    wrapper.write(f"""#!/bin/sh
if [ "$1 $2" = "agent up" ]; then cat "$TOVIK_BENCH_OUTPUT"; exit 1; fi
exec sh '{folder}/standin' "$@"
""")
os.chmod(tool, 0o755)

MiB = 1 << 20


def repeated(start, unit):
    text = bytearray(start)
    while len(text) < MiB:
        text += unit
    return bytes(text)


outputs = {
    "nothing": b"",
    "text lines": repeated(b"", b"compiling module 42 of 97, nothing to report\n"),
    "one line": b"x" * MiB,
    "one line of U+FFFD": b"\xff" * MiB,
    "blanks inserted": repeated(b"x\r", b"\x1b[999@"),
    "erased screens": repeated(b"\x1b[999Cx\n" * 256 + b"\x1b[H", b"\x1b[J"),
    "repeats to the margin": repeated(b"", b"x\x1b[65535b\n"),
    "combining marks": repeated(b"", "e\u0301".encode()),
}


def peak(name):
    path = f"{folder}/{len(name)}.out"
    with open(path, "wb") as out:
        out.write(outputs[name])
    env = dict(os.environ, QT_QPA_PLATFORM="", TOVIK_INSTALL_QUIT="1", TOVIK_BENCH_OUTPUT=path)
    report = folder + "/time"
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report, build + "/entry/tovik-installer"],
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return int(open(report).read().split()[-1]) / 1024


samples = interleaved({name: lambda n=name: peak(n) for name in outputs}, runs, warm=1)
quiet = statistics.median(samples["nothing"])
print(f"  a headless run's peak with a step that prints nothing: {quiet:.1f} MiB")
for name in outputs:
    if name != "nothing":
        more = statistics.median(samples[name]) - quiet
        print(f"  1 MiB of {name + ':':24} {more:5.1f} MiB more (target <= 8)")
shutil.rmtree(folder)
