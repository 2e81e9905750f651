"""The measuring half of scripts/bench-run.sh, run inside scripts/sandbox.sh: the installer's
whole happy path against a bare Qt window, a bare window with one label, and the same command
lines run by a plain script, interleaved; prints the medians and the ratio.
Usage: bench_run.py BUILD_FOLDER RUNS QT_PLATFORM"""
import glob, os, re, shlex, shutil, statistics, subprocess, sys, time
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
# The shell a new Terminal window starts, which the installer asks once the steps are done.
env = dict(os.environ, QT_QPA_PLATFORM=platform, TOVIK_INSTALL_QUIT="1", SHELL="/bin/zsh")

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
    subprocess.run(["/bin/zsh", "-ic", "/bin/sh -c 'command -v tovik'"], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

candidates = {
    "installer": program([build + "/entry/tovik-installer"]),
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
