"""Checks of what users get: the Debian package that scripts/package.sh makes, and the Mac
bundle's Info.plist.

Run by CTest, one class per test: python3 test_package.py <Class>. Settings come from the
environment: TOVIK_SOURCE_DIR, TOVIK_VERSION, CMAKE_COMMAND, and for the package checks
TOVIK_PACKAGE_PATH_FILE (a file naming the .deb built from a clean checkout), and for the
reproducibility check TOVIK_PACKAGE_AGAIN_PATH_FILE (the same, built again elsewhere).
"""

import configparser
import gzip
import os
import plistlib
import re
import shlex
import io
import subprocess
import sys
import tarfile
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

SOURCE = Path(os.environ["TOVIK_SOURCE_DIR"])
VERSION = os.environ["TOVIK_VERSION"]
APP_ID = "dev.tovik.Installer"
PACKAGE = "tovik-installer"


def run(*argv, check=True, **kwargs):
    result = subprocess.run(argv, capture_output=True, text=True, **kwargs)
    if check and result.returncode != 0:
        raise AssertionError(f"{shlex.join(argv)} exited {result.returncode}:\n"
                             f"{result.stdout}{result.stderr}")
    return result


def deb():
    return Path(os.environ["TOVIK_PACKAGE_PATH_FILE"]).read_text().strip()


def extracted(root):
    run("dpkg-deb", "-x", deb(), str(root))
    return Path(root)


def desktop_entry(root):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str  # keys are case-sensitive
    entry.read(root / f"usr/share/applications/{APP_ID}.desktop")
    return dict(entry["Desktop Entry"])


def build_default(name):
    """A build-time default from cmake/InstallSettings.cmake, as the sandbox package has it."""
    text = (SOURCE / "cmake/InstallSettings.cmake").read_text()
    return re.search(rf'set\({name} "([^"]*)"', text).group(1)


class InfoPlist(unittest.TestCase):
    """The Info.plist CMake would put into "Install tovik.app"."""

    @staticmethod
    def rendered(*settings):
        with tempfile.TemporaryDirectory() as folder:
            out = Path(folder) / "Info.plist"
            run(os.environ["CMAKE_COMMAND"], f"-DSOURCE={SOURCE}", f"-DPROJECT_VERSION={VERSION}",
                f"-DOUT={out}", *settings, "-P",
                str(Path(__file__).with_name("render_info_plist.cmake")))
            with out.open("rb") as file:
                return plistlib.load(file)

    def test_holds_what_macos_needs_to_open_the_bundle(self):
        plist = self.rendered()
        expected = {
            "CFBundleIdentifier": APP_ID,
            "CFBundleName": "Install tovik",
            "CFBundleDisplayName": "Install tovik",
            "CFBundleExecutable": "Install tovik",
            "CFBundlePackageType": "APPL",
            "CFBundleInfoDictionaryVersion": "6.0",
            "CFBundleShortVersionString": VERSION,
            "CFBundleVersion": VERSION,
            "CFBundleIconFile": f"{APP_ID}.icns",
            "NSPrincipalClass": "NSApplication",
            "NSHighResolutionCapable": True,
        }
        self.assertEqual({key: plist.get(key) for key in expected}, expected)
        # The project's own deployment target, no older than current Qt's oldest macOS.
        minimum = plist.get("LSMinimumSystemVersion", "")
        self.assertRegex(minimum, r"^\d+\.\d+(\.\d+)?$")
        self.assertGreaterEqual(tuple(map(int, minimum.split("."))), (13, 0))
        unfilled = {key: value for key, value in plist.items()
                    if isinstance(value, str) and (not value or "${" in value)}
        self.assertEqual(unfilled, {})

    def test_oldest_macos_is_the_deployment_target(self):
        for target in ("14.2", "13.0.1"):
            with self.subTest(target):
                plist = self.rendered(f"-DCMAKE_OSX_DEPLOYMENT_TARGET={target}")
                self.assertEqual(plist.get("LSMinimumSystemVersion"), target)

    def test_asks_for_the_desktop_in_one_plain_sentence(self):
        """Listing ~/Desktop makes macOS ask the user; the question carries this text."""
        text = self.rendered().get("NSDesktopFolderUsageDescription", "")
        self.assertIn("pair file", text)
        self.assertIn("Desktop", text)
        self.assertRegex(text, r"^[A-Z][^.!?]*\.$")
        self.assertNotIn("\n", text)


class PackageScript(unittest.TestCase):
    """scripts/package.sh refuses, before building anything, a package that could never
    install the tool."""

    def test_refuses_the_placeholder_digest(self):
        zeros = "0" * 64
        cases = [
            ("no digest", [], {}, "all-zero placeholder"),
            ("all-zero digest", [], {"TOVIK_INSTALL_SCRIPT_DIGEST": zeros}, "all-zero placeholder"),
            ("sandbox and a digest", ["--sandbox"], {"TOVIK_INSTALL_SCRIPT_DIGEST": "ab" * 32},
             "unset TOVIK_INSTALL_SCRIPT_DIGEST"),
            ("unknown argument", ["--release"], {}, "usage"),
        ]
        for name, arguments, settings, message in cases:
            with self.subTest(name):
                environment = {key: value for key, value in os.environ.items()
                               if not key.startswith("TOVIK_INSTALL_SCRIPT")}
                result = run(str(SOURCE / "scripts/package.sh"), *arguments, check=False,
                             env={**environment, **settings}, timeout=30)
                self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
                self.assertIn(message, result.stderr)
                self.assertEqual(result.stdout, "")


class PackageLint(unittest.TestCase):
    """lintian, desktop-file-validate and appstreamcli have nothing to say."""

    def test_lintian_pedantic_reports_nothing(self):
        result = run("lintian", "-EvIL", "+pedantic", "--fail-on",
                     "error,warning,info,pedantic,experimental", deb(), check=False)
        tags = [line for line in result.stdout.splitlines() if re.match(r"^[EWIPX]: ", line)]
        self.assertEqual((result.returncode, tags), (0, []), result.stdout + result.stderr)

    def test_desktop_entry_and_metainfo_validate(self):
        with tempfile.TemporaryDirectory() as folder:
            root = extracted(folder)
            run("desktop-file-validate", str(root / f"usr/share/applications/{APP_ID}.desktop"))
            result = run("appstreamcli", "validate", "--pedantic", "--no-net",
                         str(root / f"usr/share/metainfo/{APP_ID}.metainfo.xml"), check=False)
        # The one remark: the id has upper-case letters. It is the desktop file id that the
        # window reports, so that the menu entry and the window are one app.
        remarks = re.findall(r"^([EWIP]): \S+: (\S+)", result.stdout, re.M)
        self.assertEqual((result.returncode, remarks), (0, [("P", "cid-contains-uppercase-letter")]),
                         result.stdout)


class PackageContents(unittest.TestCase):
    """The files and control fields that the package promises."""

    def test_files_owners_and_modes(self):
        listing = run("dpkg-deb", "--contents", deb()).stdout.splitlines()
        entries = {}
        for line in listing:
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            entries[path.removeprefix(".")] = (mode, owner)
        files = {path: entry for path, entry in entries.items() if not path.endswith("/")}
        folders = {path: entry for path, entry in entries.items() if path.endswith("/")}
        program, data = ("-rwxr-xr-x", "root/root"), ("-rw-r--r--", "root/root")
        self.assertEqual(files, {
            f"/usr/bin/{PACKAGE}": program,
            f"/usr/share/applications/{APP_ID}.desktop": data,
            f"/usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg": data,
            f"/usr/share/metainfo/{APP_ID}.metainfo.xml": data,
            f"/usr/share/man/man1/{PACKAGE}.1.gz": data,
            f"/usr/share/doc/{PACKAGE}/copyright": data,
            f"/usr/share/doc/{PACKAGE}/changelog.gz": data,
        })
        self.assertEqual({entry for entry in folders.values()}, {("drwxr-xr-x", "root/root")})

    def test_control_fields(self):
        field = lambda name: run("dpkg-deb", "--field", deb(), name).stdout.strip()
        self.assertEqual(
            {name: field(name) for name in ("Package", "Version", "Section", "Priority")},
            {"Package": PACKAGE, "Version": VERSION, "Section": "utils", "Priority": "optional"})
        self.assertRegex(field("Maintainer"), r"^[^<>]+ <[^<>@\s]+@[^<>@\s]+>$")
        depends = [item.split(" ")[0] for item in field("Depends").split(", ")]
        # Named by hand: zsh, curl, perl (shasum); the rest found by dpkg-shlibdeps.
        for needed in ("zsh", "curl", "perl", "libc6", "libstdc++6", "libqt6core6",
                       "libqt6widgets6"):
            self.assertIn(needed, depends)
        self.assertEqual(field("Recommends"), "xdg-utils, libgtk-3-bin, qt6-wayland")
        summary, _, long = field("Description").partition("\n")
        self.assertTrue(summary and len(long.splitlines()) >= 3, field("Description"))

    def test_changelog_and_man_page(self):
        with tempfile.TemporaryDirectory() as folder:
            root = extracted(folder)
            changelog = gzip.decompress((root / f"usr/share/doc/{PACKAGE}/changelog.gz")
                                        .read_bytes()).decode()
            man = run("man", "--warnings", "-l", str(root / f"usr/share/man/man1/{PACKAGE}.1.gz"),
                      env={**os.environ, "MANWIDTH": "80", "MAN_KEEP_FORMATTING": ""})
            version = run(str(root / f"usr/bin/{PACKAGE}"), "--version")
        self.assertEqual(version.stdout, f"{PACKAGE} {VERSION}\n")
        self.assertTrue(changelog.startswith(f"{PACKAGE} ({VERSION}) "), changelog)
        self.assertEqual(man.stderr, "")
        self.assertIn(f"tovik-installer {VERSION}", man.stdout)
        for variable in ("TOVIK_INSTALL_ONLY", "TOVIK_INSTALL_FRESH", "TOVIK_INSTALL_QUIT"):
            self.assertIn(variable, man.stdout)

    def test_menu_entry_names_the_program_icon_and_app(self):
        with tempfile.TemporaryDirectory() as folder:
            root = extracted(folder)
            desktop = desktop_entry(root)
            metainfo = ElementTree.parse(root / f"usr/share/metainfo/{APP_ID}.metainfo.xml")
            self.assertTrue((root / "usr/bin" / desktop["Exec"]).is_file())
            self.assertTrue((root / f"usr/share/icons/hicolor/scalable/apps/{desktop['Icon']}.svg")
                            .is_file())
        self.assertEqual({key: desktop.get(key) for key in ("Name", "Icon", "Type", "Terminal")},
                         {"Name": "Install tovik", "Icon": APP_ID, "Type": "Application",
                          "Terminal": "false"})
        self.assertTrue(desktop.get("Categories"))
        self.assertEqual(metainfo.findtext("id"), APP_ID)
        self.assertEqual(metainfo.findtext("launchable"), f"{APP_ID}.desktop")
        self.assertEqual(metainfo.find("releases/release").get("version"), VERSION)


class PackageDepends(unittest.TestCase):
    """apt can install the package here: every dependency resolves."""

    def test_apt_simulates_the_install(self):
        result = run("apt-get", "install", "--simulate", "--no-install-recommends",
                     str(Path(deb()).resolve()))
        self.assertRegex(result.stdout, rf"(?m)^Inst {PACKAGE} ")


class PackagedProgram(unittest.TestCase):
    """The program as the package installs it, run end to end in the sandbox."""

    def test_installs_the_tool_and_does_every_step(self):
        with tempfile.TemporaryDirectory() as folder:
            root = extracted(Path(folder) / "root")
            program = root / f"usr/bin/{PACKAGE}"
            report = Path(folder) / "report"
            # Inside the sandbox: run the program, then keep what the stand-ins recorded and
            # what landed on the Desktop, before the sandbox goes away.
            script = ('"$1"; status=$?; '
                      'cp "$TOVIK_STANDIN_RECORD" "$2.record" 2>/dev/null; '
                      'printf "%s" "$HOME" >"$2.home"; exit $status')
            environment = {**os.environ, "QT_QPA_PLATFORM": "offscreen",
                           "TOVIK_INSTALL_QUIT": "1", "TOVIK_INSTALL_FRESH": "1"}
            for name in ("TOVIK_INSTALL_ONLY", "TOVIK_STANDIN_FAIL_UP", "TOVIK_STANDIN_FAIL_TRACK",
                         "TOVIK_STANDIN_FAIL_PAIR", "TOVIK_STANDIN_FAIL_APP"):
                environment.pop(name, None)
            result = run(str(SOURCE / "scripts/sandbox.sh"), "sh", "-c", script, "sh",
                         str(program), str(report), check=False, env=environment, timeout=120)
            calls = Path(f"{report}.record").read_text().splitlines()
            home = Path(f"{report}.home").read_text()

        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(len(calls), 5, calls)
        pair_file = calls[-1].split("|")[-1]
        self.assertRegex(pair_file, rf"^{re.escape(home)}/Desktop/.*\.tovikpair$")
        self.assertEqual(calls, [
            f"install.sh|{home}/.tovik/bin/tovik",
            "tovik|agent|up|--at-login",
            "tovik|agent|track|enable",
            "tovik|agent|pair|--file",
            f"gtk-launch|{build_default('TOVIK_STORE_APP')}|{pair_file}",
        ])

    def test_window_belongs_to_its_menu_entry(self):
        """Under X the desktop ties a window to its menu entry through StartupWMClass."""
        with tempfile.TemporaryDirectory() as folder:
            root = extracted(Path(folder) / "root")
            found = Path(folder) / "wm_class"
            # A real X window that waits for Close after the first step; its class is read
            # once it is up, then the program is ended.
            script = ('"$1" & pid=$!; tries=0; '
                      'until xprop -name "Install tovik" WM_CLASS >"$2" 2>/dev/null; do '
                      '  tries=$((tries + 1)); [ $tries -lt 100 ] || break; sleep 0.1; done; '
                      'kill $pid; wait $pid; exit 0')
            environment = {**os.environ, "QT_QPA_PLATFORM": "xcb", "TOVIK_INSTALL_ONLY": "1",
                           "TOVIK_INSTALL_FRESH": "1", "TOVIK_INSTALL_QUIT": ""}
            run("xvfb-run", "-a", str(SOURCE / "scripts/sandbox.sh"), "sh", "-c", script, "sh",
                str(root / f"usr/bin/{PACKAGE}"), str(found), env=environment, timeout=120)
            wm_class = re.findall(r'"([^"]*)"', found.read_text())
            startup_class = desktop_entry(root).get("StartupWMClass")
        self.assertEqual(len(wm_class), 2, "no window titled Install tovik appeared")
        self.assertIn(startup_class, wm_class)


def ar_members(data):
    """The members of an ar archive (a .deb), in order: (name, header fields, content)."""
    assert data.startswith(b"!<arch>\n"), "not an ar archive"
    members, at = [], 8
    while at + 60 <= len(data):
        header = data[at:at + 60]
        name = header[:16].decode().strip().rstrip("/")
        size = int(header[48:58])
        members.append((name, header[16:48].decode().split(), data[at + 60:at + 60 + size]))
        at += 60 + size + size % 2
    return members


def tar_differences(name, first, second):
    """What differs between two compressed tar members of a .deb, one line per file."""
    def entries(data):
        with tarfile.open(fileobj=io.BytesIO(data)) as archive:
            return [(member, archive.extractfile(member).read() if member.isfile() else b"")
                    for member in archive.getmembers()]
    ones, others = entries(first), entries(second)
    found = []
    if [m.name for m, _ in ones] != [m.name for m, _ in others]:
        found.append(f"{name}: members differ in names or order: "
                     f"{[m.name for m, _ in ones]} against {[m.name for m, _ in others]}")
    for (one, one_data), (other, other_data) in zip(ones, others):
        fields = [field for field in ("mtime", "uid", "gid", "uname", "gname", "mode", "type")
                  if getattr(one, field) != getattr(other, field)]
        if one_data != other_data:
            fields.append("content")
        if fields:
            found.append(f"{name}: {one.name}: {', '.join(fields)}")
    if not found:
        found.append(f"{name}: the same files, compressed differently")
    return found


def deb_differences(first, second):
    """The files and fields in which two .deb files differ; empty when they are the same."""
    if first == second:
        return []
    ones, others = ar_members(first), ar_members(second)
    if [m[0] for m in ones] != [m[0] for m in others]:
        return [f"members differ: {[m[0] for m in ones]} against {[m[0] for m in others]}"]
    found = []
    for (name, fields, data), (_, other_fields, other_data) in zip(ones, others):
        if fields != other_fields:
            found.append(f"{name}: ar header {fields} against {other_fields}")
        if data != other_data:
            found += (tar_differences(name, data, other_data) if ".tar" in name
                      else [f"{name}: content"])
    return found or ["the archives differ outside their members"]


class PackageReproducible(unittest.TestCase):
    """Two builds of the same commit and settings, in two folders at two times, without the
    compiler cache for the second, give the same package byte for byte."""

    def test_two_builds_give_the_same_bytes(self):
        again = Path(os.environ["TOVIK_PACKAGE_AGAIN_PATH_FILE"]).read_text().strip()
        self.assertNotEqual(Path(deb()).parent, Path(again).parent)
        first, second = Path(deb()).read_bytes(), Path(again).read_bytes()
        self.assertEqual(deb_differences(first, second), [],
                         f"{deb()} and {again} differ")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]], verbosity=2)
