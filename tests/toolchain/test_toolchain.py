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
        self.assertLessEqual({"shell", "setup", "platform", "app", "window", "tests"}, compiled)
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
            "brew install qtbase",
            '-DCMAKE_OSX_DEPLOYMENT_TARGET="$DEPLOYMENT_TARGET"',
            "-DTOVIK_WERROR=ON",
            "ctest --test-dir build",
            "cpack",
            "otool -l",
            "codesign --verify --deep --strict",
            "plutil -lint",
            "hdiutil verify",
            "TOVIK_INSTALL_QUIT=1",
        ]
        for fragment in checks:
            with self.subTest(fragment):
                self.command_of(fragment)

    def test_the_rpath_is_the_bundles_frameworks(self):
        self.assertIn("@executable_path/../Frameworks", run_scripts(self.command_of("otool -l")))

    def test_tests_run_offscreen_without_the_x_server_ones(self):
        step = self.command_of("ctest --test-dir build")
        self.assertEqual(step.get("env", {}).get("QT_QPA_PLATFORM"), "offscreen")
        self.assertIn("--exclude-regex '_x11_|screenshot'", run_scripts(step))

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


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]], verbosity=2)
