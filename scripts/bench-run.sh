#!/usr/bin/env bash
# Measures a whole happy-path run against what its commands cost by themselves. In the
# sandbox, with the tool already installed and every stand-in instant, side by side in one
# run: the installer's wall time (TOVIK_INSTALL_QUIT=1) minus that of a bare Qt window, which
# is what the toolkit alone costs, against the same command lines run one after another
# through `zsh -lc` by a plain script. Prints the medians and the ratio (target <= 1.2). A
# fourth row, the bare window with one plain label, shows what the toolkit's first text costs
# by itself (font configuration, font files, shaping), which the bare window never pays.
# Runs on Qt's offscreen platform, then in a real X window under Xvfb.
# Usage: scripts/bench-run.sh [runs]   (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--measure" ]; then
    exec python3 - "$2" "$3" "$4" <<'PY'
import glob, os, re, shlex, shutil, statistics, subprocess, sys, time
sys.path.insert(0, "scripts")
from bench_interleaved import interleaved

build, runs, platform = sys.argv[1], int(sys.argv[2]), sys.argv[3]
home = os.environ["HOME"]
tool = home + "/.local/bin/tovik"
desktop = home + "/Desktop"
store_app = re.search(r'TOVIK_STORE_APP_VALUE "([^"]*)"',
                      open(build + "/generated/install_settings_values.h").read()).group(1)
os.makedirs(os.path.dirname(tool), exist_ok=True)
shutil.copy("tests/standins/tovik", tool)
os.chmod(tool, 0o755)
env = dict(os.environ, QT_QPA_PLATFORM=platform, TOVIK_INSTALL_QUIT="1")

def timed(run):
    shutil.rmtree(desktop, ignore_errors=True)
    start = time.perf_counter()
    run()
    return (time.perf_counter() - start) * 1000

def program(command):
    def run():
        status = subprocess.run(command, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL).returncode
        if status != 0:
            sys.exit(f"{command} ended with status {status}")
    return run

def zsh(line):
    if subprocess.run(["/bin/zsh", "-lc", line], env=env, stdout=subprocess.DEVNULL,
                      stderr=subprocess.DEVNULL).returncode != 0:
        sys.exit(f"zsh -lc {line!r} failed")

def script():
    quoted = shlex.quote(tool)
    for words in ("agent up --at-login", "agent track enable", "agent pair --file"):
        zsh(f"{quoted} {words}")
    pair = shlex.quote(glob.glob(desktop + "/*.tovikpair")[0])
    zsh(f"gtk-launch {shlex.quote(store_app)} {pair} || xdg-open {pair}")

candidates = {
    "installer": program([build + "/app/tovik-installer"]),
    "bare window": program([build + "/bench/bench_window_bare"]),
    "bare + label": program([build + "/bench/bench_window_bare", "--label"]),
    "plain script": script,
}
samples = interleaved({name: lambda r=run: timed(r) for name, run in candidates.items()}, runs)
median = {name: statistics.median(values) for name, values in samples.items()}
for name, value in median.items():
    print(f"  {name:13} {value:7.1f} ms (median of {runs})")
own = median["installer"] - median["bare window"]
print(f"installer minus bare window: {own:.1f} ms; plain script: {median['plain script']:.1f} ms")
print(f"ratio {own / median['plain script']:.3f} (target <= 1.2)")
text = median["bare + label"] - median["bare window"]
print(f"the toolkit's first text by itself (bare + label minus bare window): {text:.1f} ms")
PY
fi

runs=${1:-30}
scripts/deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVIK_BENCH=ON -DTOVIK_TESTS=OFF \
    -DTOVIK_INSTALL_SCRIPT_DIGEST="$(scripts/sandbox.sh --digest)" >/dev/null
cmake --build build-bench -j 2 --target tovik-installer bench_window_bare >/dev/null
echo "offscreen:"
scripts/sandbox.sh "$0" --measure "$PWD/build-bench" "$runs" offscreen
if command -v xvfb-run >/dev/null; then
    echo "xcb, under Xvfb:"
    xvfb-run -a -s "-screen 0 1024x768x24" scripts/sandbox.sh "$0" --measure "$PWD/build-bench" "$runs" xcb
fi
