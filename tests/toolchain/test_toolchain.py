#!/usr/bin/env python3
"""The build a user gets with no options, and the Mac job that CI would run.

Run through CTest (tests/toolchain.cmake), or by hand with the environment it sets:
TOVIK_SOURCE_DIR and CMAKE_COMMAND.
"""

import json
import os
import shlex
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import yaml

SOURCE = Path(os.environ["TOVIK_SOURCE_DIR"])
WORKFLOW = SOURCE / ".github/workflows/macos.yml"


class DefaultConfigure(unittest.TestCase):
    """A user's or a packager's build warns but never stops on a warning: a newer compiler's
    new warning must not break it."""

    def test_compiles_with_warnings_but_not_as_errors(self):
        with tempfile.TemporaryDirectory() as folder:
            # Compilers and flags from the environment would not be the default; the generator
            # (this build's own) changes no flag.
            environment = {key: value for key, value in os.environ.items()
                           if key == "CMAKE_GENERATOR"
                           or not key.startswith(("CMAKE_", "CXXFLAGS", "CXX", "CC"))}
            result = subprocess.run([os.environ["CMAKE_COMMAND"], "-S", str(SOURCE), "-B", folder],
                                    capture_output=True, text=True, env=environment, timeout=240)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            commands = json.loads((Path(folder) / "compile_commands.json").read_text())

        self.assertTrue(commands)
        compiled = {Path(entry["file"]).relative_to(SOURCE).parts[0] for entry in commands
                    if Path(entry["file"]).is_relative_to(SOURCE)}
        self.assertLessEqual({"text", "shell", "setup", "platform", "app", "window", "tests"},
                             compiled)
        for entry in commands:
            flags = shlex.split(entry["command"])
            with self.subTest(entry["file"]):
                self.assertIn("-Wall", flags)
                self.assertEqual([flag for flag in flags if flag.startswith("-Werror")], [])


def run_scripts(step):
    return step.get("run", "")


class MacWorkflow(unittest.TestCase):
    """The Mac job parses and does each of its checks; it can only run on a Mac."""

    @classmethod
    def setUpClass(cls):
        workflow = yaml.safe_load(WORKFLOW.read_text())
        (cls.job,) = workflow["jobs"].values()
        cls.steps = cls.job["steps"]
        cls.env = cls.job.get("env", {})
        # YAML 1.1 reads a bare "on" as true.
        cls.triggers = workflow.get("on", workflow.get(True))

    def command_of(self, fragment):
        """The one step whose commands hold the fragment."""
        found = [step for step in self.steps if fragment in run_scripts(step)]
        self.assertEqual(len(found), 1, f"{len(found)} steps run {fragment!r}")
        return found[0]

    def test_runs_on_a_mac_on_every_push_and_pull_request(self):
        self.assertRegex(self.job["runs-on"], r"^macos-")
        self.assertLessEqual({"push", "pull_request"}, set(self.triggers))

    def test_each_check_has_its_step(self):
        target = self.env["DEPLOYMENT_TARGET"]
        self.assertRegex(target, r"^\d+\.\d+$")
        checks = [
            'install-qt mac desktop "$QT_VERSION" clang_64',
            '-DCMAKE_OSX_DEPLOYMENT_TARGET="$DEPLOYMENT_TARGET"',
            "-DTOVIK_WERROR=ON",
            "ctest --test-dir build",
            "cpack",
            "otool -l",
            'scripts/check-minimum-os.sh "$APP" "$DEPLOYMENT_TARGET"',
            "codesign --verify --deep --strict",
            "plutil -lint",
            "hdiutil verify",
            "TOVIK_INSTALL_QUIT=1",
        ]
        for fragment in checks:
            with self.subTest(fragment):
                self.command_of(fragment)

    def test_qt_is_built_for_the_deployment_target_or_older(self):
        # Qt's own binaries are built for the oldest macOS the version supports: 12 up to 6.9,
        # 13 from 6.10 (README, "Which macOS").
        major, minor = map(int, self.env["QT_VERSION"].split(".")[:2])
        oldest = 12 if (major, minor) < (6, 10) else 13
        self.assertLessEqual(oldest, float(self.env["DEPLOYMENT_TARGET"]))
        self.assertIn('-DCMAKE_PREFIX_PATH="$QT_PREFIX;',
                      run_scripts(self.command_of("cmake -S . -B build")))

    def test_the_rpath_is_the_bundles_frameworks(self):
        self.assertIn("@executable_path/../Frameworks", run_scripts(self.command_of("otool -l")))

    def test_tests_run_offscreen_without_the_x_server_ones(self):
        step = self.command_of("ctest --test-dir build")
        self.assertEqual(step.get("env", {}).get("QT_QPA_PLATFORM"), "offscreen")
        self.assertIn("--exclude-regex '_x11_'", run_scripts(step))

    def test_the_bundle_starts_with_no_steps(self):
        script = run_scripts(self.command_of("TOVIK_INSTALL_QUIT=1"))
        self.assertIn("/Contents/MacOS/installer-no-steps", script)
        self.assertIn("-DTOVIK_BUNDLE_CHECK=ON", run_scripts(self.command_of("cmake -S . -B build")))

    def test_every_script_is_valid_shell(self):
        for step in self.steps:
            if "run" in step:
                with self.subTest(step.get("name")):
                    result = subprocess.run(["bash", "-n", "-e", "-o", "pipefail"],
                                            input=step["run"], capture_output=True, text=True)
                    self.assertEqual(result.returncode, 0, result.stderr)


class MinimumOsCheck(unittest.TestCase):
    """The Mac job's check of every binary's oldest system, tried on Linux with ELF files whose
    GNU ABI tag (the oldest kernel they run on) stands for a Mach-O file's minimum macOS."""

    SCRIPT = SOURCE / "scripts/check-minimum-os.sh"

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.bundle = Path(folder.name) / "Install tovik.app"
        contents = self.bundle / "Contents"
        self.binary(contents / "MacOS/Install tovik", "3.2.0")
        core = contents / "Frameworks/QtCore.framework/Versions/A/QtCore"
        self.binary(core, "4.17.0")
        (core.parent.parent.parent / "QtCore").symlink_to("Versions/A/QtCore")
        self.binary(contents / "PlugIns/platforms/libqcocoa.dylib", None)
        (contents / "Resources").mkdir(parents=True)
        (contents / "Resources/Info.txt").write_text("not a binary\n")

    @staticmethod
    def binary(path, needs):
        """An ELF object file whose ABI tag says it needs kernel `needs` (no tag for None)."""
        path.parent.mkdir(parents=True, exist_ok=True)
        source = path.parent / (path.name + ".s")
        note = '.section .note.ABI-tag,"a",@note\n.p2align 2\n.long 4, 16, 1\n.asciz "GNU"\n'
        if needs:
            note += ".long 0, " + ", ".join(needs.split(".")) + "\n"
        else:
            note = ".text\nnop\n"
        source.write_text(note)
        subprocess.run(["cc", "-c", str(source), "-o", str(path)], check=True)
        source.unlink()

    def check(self, folder, oldest):
        return subprocess.run([str(self.SCRIPT), str(folder), oldest], capture_output=True,
                              text=True)

    def test_names_each_binary_that_needs_more_and_fails(self):
        for oldest, named in [("4.0", ["QtCore.framework/Versions/A/QtCore needs 4.17.0"]),
                              ("4.16.9", ["QtCore needs 4.17.0, newer than 4.16.9"]),
                              ("3.1", ["MacOS/Install tovik needs 3.2.0",
                                       "QtCore needs 4.17.0"])]:
            with self.subTest(oldest):
                result = self.check(self.bundle, oldest)
                self.assertEqual(result.returncode, 1, result.stdout)
                for line in named:
                    self.assertIn(line, result.stderr)
                self.assertEqual(result.stderr.count(" needs "), len(named), result.stderr)
                self.assertIn(f"{len(named)} of 3 binaries need more than {oldest}",
                              result.stderr)

    def test_passes_when_none_needs_more(self):
        for oldest in ["4.17", "4.17.0", "5", "10.0"]:
            with self.subTest(oldest):
                result = self.check(self.bundle, oldest)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, f"all 3 binaries run on {oldest}\n")

    def test_a_folder_without_binaries_or_a_wrong_call_fails(self):
        self.assertEqual(self.check(self.bundle / "Contents/Resources", "13.0").returncode, 1)
        self.assertEqual(self.check(self.bundle, "thirteen").returncode, 2)
        self.assertEqual(self.check(self.bundle / "missing", "13.0").returncode, 2)


class AppleBranches(unittest.TestCase):
    """The code that only a Mac builds, compiled here for its syntax with clang and libc++ as on
    a Mac: the few SDK calls it makes are declared by stand-ins (tests/toolchain/apple-sdk),
    Foundation by GNUstep's headers."""

    # Every Mac-only file, so that a new one is never left out.
    CXX_FILES = sorted(str(p.relative_to(SOURCE)) for folder in ("platform", "text", "shell",
                                                                "setup", "app", "window",
                                                                "entry", "bench")
                       for p in (SOURCE / folder).glob("*_mac.cpp"))
    OBJCXX_FILES = sorted(str(p.relative_to(SOURCE)) for p in (SOURCE / "window").glob("*_mac.mm"))
    FLAGS = ["-std=c++20", "-stdlib=libc++", "-fsyntax-only", "-D__APPLE__", "-Wall", "-Wextra",
             "-Wpedantic", "-Werror", f"-I{SOURCE}"]

    def compile(self, arguments):
        result = subprocess.run(["clang++", *self.FLAGS, *arguments], capture_output=True,
                                text=True)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_cxx(self):
        for name in self.CXX_FILES:
            with self.subTest(name):
                self.compile([f"-I{SOURCE}/tests/toolchain/apple-sdk", str(SOURCE / name)])

    def test_objective_cxx_against_gnustep(self):
        foundation = Path("/usr/include/GNUstep")
        runtime = list(Path("/usr/lib/gcc").glob("*/*/include/objc/objc.h"))
        if not (foundation / "Foundation/Foundation.h").is_file() or not runtime:
            self.skipTest("GNUstep's Foundation headers are not installed (libgnustep-base-dev)")
        with tempfile.TemporaryDirectory() as folder:
            # The runtime's headers alone: the rest of GCC's folder would clash with clang's.
            (Path(folder) / "objc").symlink_to(runtime[0].parent)
            for name in self.OBJCXX_FILES:
                with self.subTest(name):
                    self.compile(["-x", "objective-c++", "-fobjc-runtime=gcc", "-fobjc-exceptions",
                                  "-DGNUSTEP", "-DGNUSTEP_BASE_LIBRARY=1", "-DGNU_RUNTIME=1",
                                  "-fconstant-string-class=NSConstantString",
                                  "-isystem", str(foundation), "-isystem", folder,
                                  str(SOURCE / name)])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]], verbosity=2)
