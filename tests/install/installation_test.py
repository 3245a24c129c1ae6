#!/usr/bin/env python3
"""An installation works as a user finds it: `cmake --install` into a temporary prefix, then the installed
CLI on generated files, the installed workbench opening a logger file and a project offscreen, the desktop
entry, the file types (their opening-text rules checked against real chart files), the man pages and the
bash completion.

  installation_test.py --build BUILD_DIR --source SOURCE_DIR --cmake CMAKE [--gui]
"""
import argparse
import gzip
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

ARGS = None
MIME_NS = "{http://www.freedesktop.org/standards/shared-mime-info}"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# Every file type a double-click opens in the workbench: code word, container type byte (None: told by
# extension inside a container of another kind, or not a chart file).
CHART_KINDS = {"SDX": 1, "ODX": 2, "ESX": 3, "MEX": 4, "PSX": 5, "MPX": 6, "STA": 7,
               "FIT": None, "COR": None, "REA": None, "STE": None, "STP": None, "STO": None}
OTHER_KINDS = ("SFP", "MFP", "DAT", "GRP")


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, check=False, **kw)


class Installation(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="ws_install_")
        cls.prefix = os.path.join(cls.tmp.name, "prefix")
        cls.work = os.path.join(cls.tmp.name, "work")
        os.makedirs(cls.work)
        done = run([ARGS.cmake, "--install", ARGS.build, "--prefix", cls.prefix])
        if done.returncode != 0:
            raise RuntimeError("cmake --install failed:\n" + done.stdout + done.stderr)
        cls.cli = os.path.join(cls.prefix, "bin", "wavesifter-cli")
        # A clean environment: the data root comes from --home or from this HOME, never from the caller's.
        cls.env = {k: v for k, v in os.environ.items() if k not in ("WAVESIFTER_HOME", "XDG_DATA_HOME")}
        cls.env["HOME"] = os.path.join(cls.tmp.name, "user")
        cls.env["QT_QPA_PLATFORM"] = "offscreen"

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def cli_run(self, *args):
        done = run([self.cli, *args], env=self.env, cwd=self.work)
        self.assertEqual(done.returncode, 0, f"wavesifter-cli {' '.join(args)}: {done.stderr}")
        return done.stdout

    def test_files_are_where_the_system_looks(self):
        expected = ["bin/wavesifter-cli", "share/wavesifter/manual/manual.md", "share/wavesifter/release_notes.md",
                    "share/applications/wavesifter.desktop", "share/mime/packages/wavesifter.xml",
                    "share/icons/hicolor/scalable/apps/wavesifter.svg", "share/man/man1/wavesifter-cli.1.gz",
                    "share/bash-completion/completions/wavesifter-cli"]
        expected += [f"share/icons/hicolor/{s}x{s}/apps/wavesifter.png" for s in ICON_SIZES]
        if ARGS.gui:
            expected += ["bin/wavesifter", "share/man/man1/wavesifter.1.gz"]
        for name in expected:
            self.assertTrue(os.path.isfile(self.path(name)), name)
        # Every picture the manual names is installed beside it.
        with open(self.path("share/wavesifter/manual/manual.md"), encoding="utf-8") as f:
            manual = f.read()
        for picture in sorted(set(p.split(")")[0] for p in manual.split("](")[1:] if ".png)" in p)):
            self.assertTrue(os.path.isfile(self.path("share/wavesifter/manual", picture)), picture)
        # The marker of a packaged installation comes with the Debian package only.
        self.assertFalse(os.path.exists(self.path("share/wavesifter/packaged")))

    def test_installed_cli_on_a_generated_recording(self):
        dat = os.path.join(self.work, "cli.DAT")
        self.cli_run("make-sample", dat, "--points", "240", "--interval", "600")
        sdx = os.path.join(self.work, "cli.SDX")
        self.cli_run("signal", dat, "-o", sdx)
        info = json.loads(self.cli_run("info", sdx, "--json"))
        self.assertEqual(info["kind"], "SDX")
        self.assertEqual(info["signals"][0]["count"], 240)  # one point per generated line
        # Without --home, the installed program keeps its data in the user's data folder, not in the
        # prefix's bin/ (writable here).
        out = self.cli_run("new-project", dat, "--name", "NoHome")
        expected = os.path.join(self.env["HOME"], ".local", "share", "Wavesifter", "Projects", "SFP", "NoHome",
                                "NoHome.SFP")
        self.assertEqual(out.strip(), expected)
        self.assertFalse(os.path.exists(self.path("bin", "Projects")))

    def test_installed_workbench_opens_a_logger_file_and_a_project(self):
        if not ARGS.gui:
            self.skipTest("built without the workbench")
        home = os.path.join(self.tmp.name, "wb-home")
        dat = os.path.join(self.work, "wb.DAT")
        self.cli_run("make-sample", dat, "--points", "200")
        workbench = self.path("bin", "wavesifter")
        project = os.path.join(home, "Projects", "SFP", "wb", "wb.SFP")
        cases = [  # file, lines the run prints
            (dat, [f"Project: {project}", "Chart window: DAT Chart(wb.DAT)", "Chart window: Signal Chart (Unsaved)"]),
            (project, [f"Project: {project}"]),
        ]
        for file, lines in cases:
            done = run([workbench, "--home", home, "--quit-after-open", file], env=self.env, cwd=self.work,
                       timeout=120)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(done.stdout.splitlines(), lines)
        # A file that cannot be opened ends with 1 and says why.
        missing = os.path.join(self.work, "missing.SDX")
        done = run([workbench, "--home", home, "--quit-after-open", missing], env=self.env, timeout=120)
        self.assertEqual(done.returncode, 1)
        self.assertIn(missing, done.stderr)

    def mime_types(self):
        tree = ET.parse(self.path("share/mime/packages/wavesifter.xml"))
        return {t.get("type"): t for t in tree.getroot().findall(MIME_NS + "mime-type")}

    def test_desktop_entry_opens_every_file_type(self):
        entry = self.path("share/applications/wavesifter.desktop")
        validator = shutil.which("desktop-file-validate")
        if validator:
            done = run([validator, entry])
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            self.assertEqual(done.stdout.strip(), "")
        keys = {}
        with open(entry, encoding="utf-8") as f:
            for line in f:
                if "=" in line:
                    key, value = line.rstrip("\n").split("=", 1)
                    keys[key] = value
        # The file travels on the command line, so a second double-click hands it to the running workbench.
        self.assertTrue(keys["Exec"].startswith("wavesifter ") and keys["Exec"].split()[-1] in ("%f", "%F"))
        self.assertEqual(keys["Icon"], "wavesifter")
        offered = {t for t in keys["MimeType"].split(";") if t}
        self.assertEqual(offered, set(self.mime_types()))

    def test_file_types_by_extension_and_opening_text(self):
        types = self.mime_types()
        for code in list(CHART_KINDS) + list(OTHER_KINDS):
            t = types.get("application/x-wavesifter-" + code.lower())
            self.assertIsNotNone(t, code)
            self.assertEqual([g.get("pattern") for g in t.findall(MIME_NS + "glob")], ["*." + code.lower()])
        # The container rule of each chart type matches the opening of a real file of that type.
        fixtures = os.path.join(ARGS.source, "tests", "data", "container")
        for code, type_byte in CHART_KINDS.items():
            t = types["application/x-wavesifter-" + code.lower()]
            if type_byte is None:
                parent = t.find(MIME_NS + "sub-class-of").get("type")
                self.assertIn(parent, ("application/x-wavesifter-odx", "application/x-wavesifter-sta"), code)
                continue
            rule = t.find(f"{MIME_NS}magic/{MIME_NS}match[@type='little32']")
            self.assertEqual(int(rule.get("value"), 16), 0x000F000F)
            opening = rule.find(MIME_NS + "match").get("value")
            self.assertEqual(int(rule.find(f"{MIME_NS}match/{MIME_NS}match").get("value")), type_byte)
            sample = [os.path.join(fixtures, f) for f in sorted(os.listdir(fixtures))
                      if f.upper().endswith("." + code)]
            for name in sample:
                with open(name, "rb") as f:
                    head = f.read(20)
                self.assertEqual(head[:4], b"\x0f\x00\x0f\x00", name)
                self.assertEqual(head[4:19].decode("ascii"), opening, name)
                self.assertEqual(head[19], type_byte, name)

    @unittest.skipUnless(shutil.which("update-mime-database") and shutil.which("gio"),
                         "shared-mime-info or gio missing")
    def test_desktop_recognises_files_without_their_extension(self):
        share = os.path.join(self.tmp.name, "mime-share")
        packages = os.path.join(share, "mime", "packages")
        os.makedirs(packages)
        shutil.copy(self.path("share/mime/packages/wavesifter.xml"), packages)
        # No fsync of the scratch database: it lives only as long as the test.
        done = run(["update-mime-database", os.path.join(share, "mime")],
                   env=dict(os.environ, PKGSYSTEM_ENABLE_FSYNC="0"))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertNotIn("Error", done.stderr)
        dat = os.path.join(self.work, "types.DAT")
        self.cli_run("make-sample", dat, "--points", "240", "--interval", "600")
        self.cli_run("signal", dat, "-o", os.path.join(self.work, "types.SDX"))
        self.cli_run("events", os.path.join(self.work, "types.SDX"), "--levels", "0:15,15:40",
                     "-o", os.path.join(self.work, "types.ESX"))
        self.cli_run("patterns", os.path.join(self.work, "types.ESX"), "-o", os.path.join(self.work, "types.PSX"))
        self.cli_run("stats", os.path.join(self.work, "types.SDX"), "--period", "1 Day",
                     "-o", os.path.join(self.work, "types.STA"))
        project = self.cli_run("new-project", dat, "--name", "Types", "--home", os.path.join(self.tmp.name, "t")).strip()
        fixtures = os.path.join(ARGS.source, "tests", "data", "container")
        cases = [  # file, its type
            (dat, "dat"), (os.path.join(self.work, "types.SDX"), "sdx"), (os.path.join(self.work, "types.ESX"), "esx"),
            (os.path.join(self.work, "types.PSX"), "psx"), (os.path.join(self.work, "types.STA"), "sta"),
            (project, "sfp"), (os.path.join(fixtures, "fixture.MEX"), "mex"), (os.path.join(fixtures, "fixture.MPX"), "mpx"),
            (os.path.join(fixtures, "fixture_v1.ODX"), "odx"), (os.path.join(fixtures, "fixture.DAT"), "dat"),
        ]
        env = dict(os.environ, XDG_DATA_HOME=share, XDG_DATA_DIRS=share)
        renamed = os.path.join(self.tmp.name, "renamed")
        os.makedirs(renamed)
        for file, kind in cases:
            # By extension, and by the opening text alone under a name that says nothing.
            for name in (file, shutil.copy(file, os.path.join(renamed, kind + "_file"))):
                done = run(["gio", "info", "-a", "standard::content-type", name], env=env)
                self.assertIn("application/x-wavesifter-" + kind, done.stdout, name)
        # Kinds that share a container are told by extension: a curve fit stays a curve fit.
        fit = shutil.copy(os.path.join(fixtures, "fixture.COR"), os.path.join(renamed, "c.FIT"))
        done = run(["gio", "info", "-a", "standard::content-type", fit], env=env)
        self.assertIn("application/x-wavesifter-fit", done.stdout)

    def test_man_pages_and_completion_cover_every_command(self):
        commands = []
        in_list = False
        for line in self.cli_run("--help").splitlines():
            if line.startswith("Subcommands:"):
                in_list = True
            elif in_list and line.startswith("  "):
                commands.append(line.split()[0])
        self.assertGreater(len(commands), 10)
        with gzip.open(self.path("share/man/man1/wavesifter-cli.1.gz"), "rt", encoding="utf-8") as f:
            page = f.read()
        self.assertTrue(page.startswith(".TH WAVESIFTER-CLI 1"))
        for command in commands:
            self.assertIn(f'.SS "wavesifter\\-cli {command.replace("-", chr(92) + "-")} ', page, command)
        if shutil.which("man"):
            done = run(["man", "-l", self.path("share/man/man1/wavesifter-cli.1.gz")], env=dict(self.env, MANPAGER="cat", MANWIDTH="100"))
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertIn("wavesifter-cli signal", done.stdout.replace("\u2010", "-"))
        if ARGS.gui:
            with gzip.open(self.path("share/man/man1/wavesifter.1.gz"), "rt", encoding="utf-8") as f:
                self.assertIn("quit\\-after\\-open", f.read())
        # The completion offers the commands and an option's values.
        script = self.path("share/bash-completion/completions/wavesifter-cli")
        probe = ('source "$1"; t() { COMP_WORDS=("$@"); COMP_CWORD=$(($#-1)); COMPREPLY=(); _wavesifter_cli; '
                 'echo "${COMPREPLY[*]}"; }; t wavesifter-cli pattern-; t wavesifter-cli import --separator se')
        done = run(["bash", "-c", probe, "probe", script])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout.splitlines(), ["pattern-edit pattern-op", "semicolon"])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--gui", action="store_true")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
