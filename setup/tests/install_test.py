#!/usr/bin/env python3
"""Installs Quillet with its setup program in a Wine prefix of its own, uses it, installs it again
over itself and removes it, checking the effects of every step on the prefix's files and registry.

The setup program under test packages a stand-in for Nexinst.dll that logs its calls into this
test's folder, and the real player. Exit codes are checked too, but never alone: Wine may pass on a wrong one.
"""
import argparse
import filecmp
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

WINE_RUN = Path(__file__).resolve().parents[2] / "scripts" / "wine-run"
PROGRAM_FILES = "drive_c/Program Files/Quillet"
MENU = "drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillet"
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillet"
SETTINGS_KEY = r"Software\Torvane\Download Manager"
REFUSED, NO_DRIVER = 2, 3


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def read_registry(path):
    """A Wine registry file as {key: {value name: data}}, without Wine's time stamps."""
    keys, values, pending = {}, None, ""
    for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
        line = pending + line
        if line.endswith("\\") and values is not None and not line.startswith("["):
            pending = line[:-1]
            continue
        pending = ""
        if line.startswith("["):
            name = re.match(r"\[(.*)\]", line).group(1).replace("\\\\", "\\")
            values = keys.setdefault(name, {})
        elif values is not None and not line.startswith("#") and "=" in line:
            name, data = re.match(r'(@|"(?:[^"\\]|\\.)*")=(.*)', line).groups()
            values[name] = data
    return keys


class Prefix:
    def __init__(self, root):
        self.root = root
        self.env = dict(os.environ, WINEPREFIX=str(root))

    def run(self, *command, background=False, **settings):
        env = dict(self.env, **{name: str(value) for name, value in settings.items()})
        args = [str(WINE_RUN), *map(str, command)]
        if background:
            return subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return subprocess.run(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode

    def settle(self):
        """Waits until every program has ended and the server has written the registry out."""
        subprocess.run(["wineserver", "-w"], env=self.env, check=False)

    def restart(self):
        """Restarts Windows: what was left to be deleted at the next restart is deleted."""
        self.run("wineboot", "-r")

    def files(self):
        return {p.relative_to(self.root).as_posix() for p in (self.root / "drive_c").rglob("*")}

    def registry(self):
        return {
            ("HKLM", key): values
            for key, values in read_registry(self.root / "system.reg").items()
        } | {("HKCU", key): values for key, values in read_registry(self.root / "user.reg").items()}

    def snapshot(self):
        self.settle()
        return self.files(), self.registry()


class Checks:
    def __init__(self):
        self.passed = self.failed = 0

    def __call__(self, condition, what, detail=""):
        if condition:
            self.passed += 1
        else:
            self.failed += 1
            print(f"FAIL: {what}" + (f"\n      {detail}" if detail else ""))
        return condition


def log_lines(path):
    lines = path.read_text(encoding="utf-8").splitlines() if path.exists() else []
    path.unlink(missing_ok=True)
    return lines


def is_ours(text):
    return re.search(r"quillet|torvane|qwf|nexinst|play\.exe|~nsu", text, re.IGNORECASE) is not None


# Keys Wine writes for itself the first time a program opens a sound device, as the player does.
WINE_SOUND_KEYS = (r"Software\Microsoft\Windows\CurrentVersion\MMDevices\Audio", r"Software\Wine\Drivers")


def leftovers(before, after, kept_key=None):
    """What `after` has that `before` has not, bar the kept settings and Wine's record of its sound
    devices: new files, new keys, new values, and changed values that name us (Wine itself rewrites
    some hardware values at start)."""
    (files_before, registry_before), (files_after, registry_after) = before, after
    found = sorted(files_after - files_before)
    for key, values in registry_after.items():
        if kept_key and key[1].lower().startswith(kept_key.lower()):
            continue
        if key[1].startswith(WINE_SOUND_KEYS) and not any(map(is_ours, values.values())):
            continue
        old = registry_before.get(key)
        if old is None:
            found.append(f"registry key {key[0]}\\{key[1]}")
            continue
        for name, data in values.items():
            if name not in old or (data != old[name] and is_ours(data)):
                found.append(f"registry value {key[0]}\\{key[1]} {name}={data}")
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--setup", type=Path, required=True)
    parser.add_argument("--await-window", type=Path, required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--hardware-id", required=True)
    parser.add_argument("--recording", type=Path, required=True, help="an SP recording at 8 kHz")
    parser.add_argument("packaged", type=Path, nargs="+", help="the files Setup installs, as built")
    args = parser.parse_args()

    # A fresh prefix of this run's own (scripts/wine-gui-run), booted and not yet used.
    prefix = Path(os.environ["WINEPREFIX"])
    work = prefix.parent / "work"
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    nexinst_log = work / "nexinst.log"
    recording = work / "dictation one.qwf"
    shutil.copyfile(args.recording, recording)
    wine = Prefix(prefix)
    wine.env.update(NEXINST_STANDIN_LOG=windows_path(nexinst_log))
    check = Checks()

    wine.run("cmd", "/c", "exit", "0")
    clean = wine.snapshot()
    installed = prefix / PROGRAM_FILES
    driver_inf = r"C:\Program Files\Quillet\Driver\recorder.inf"

    # Windows stays busy installing a device: Setup waits, then refuses without changing anything.
    code = wine.run(args.setup, "/S", NEXINST_STANDIN_BUSY=99)
    check(code == REFUSED, "Setup refuses while Windows is busy", f"exit code {code}")
    check(log_lines(nexinst_log) == ["CheckForInProgressInstallations"] * 3,
          "Setup asks Windows three times over two seconds before it refuses")
    check(not installed.exists(), "a refused Setup installs nothing")

    # Windows is busy at first, then done; the recorder is attached.
    code = wine.run(args.setup, "/S", NEXINST_STANDIN_BUSY=1, NEXINST_STANDIN_PLUGGED=1)
    wine.settle()
    check(code == 0, "Setup installs", f"exit code {code}")
    calls = log_lines(nexinst_log)
    check(calls == ["CheckForInProgressInstallations"] * 2
          + [f"InstallDevice {driver_inf}|{args.hardware_id}|RecorderFiles|no window", f"FindDevice {args.hardware_id}"],
          "Setup waits for Windows, installs the driver for the recorder's id and looks for the recorder",
          "\n      ".join(calls))
    for source in args.packaged:
        target = installed / source.name
        check(target.exists() and filecmp.cmp(source, target, shallow=False), f"{source.name} is installed")
    check((installed / "Uninstall.exe").exists(), "the uninstaller is installed")
    check((installed / "Driver/recorder.inf").exists(), "the driver package is installed")

    entry = wine.registry().get(("HKLM", UNINSTALL_KEY), {})
    expected_entry = {
        '"DisplayName"': '"Quillet"',
        '"DisplayVersion"': f'"{args.version}"',
        '"Publisher"': '"Torvane"',
        '"DisplayIcon"': r'"C:\\Program Files\\Quillet\\Quillet.exe,0"',
        '"UninstallString"': r'"\"C:\\Program Files\\Quillet\\Uninstall.exe\""',
        '"QuietUninstallString"': r'"\"C:\\Program Files\\Quillet\\Uninstall.exe\" /S"',
    }
    for name, data in expected_entry.items():
        check(entry.get(name) == data, f"Apps & features entry {name} in the 64-bit view", entry.get(name))
    check(re.fullmatch(r"dword:0*[1-9a-f][0-9a-f]{2,}", entry.get('"EstimatedSize"', "")),
          "Apps & features entry gives the size", entry.get('"EstimatedSize"'))

    for link, target in {"Quillet.lnk": "Quillet.exe", "Quillet Player.lnk": "play.exe",
                         "Quillet Manual.lnk": "SoftwareManual.pdf"}.items():
        path = prefix / MENU / link
        named = path.exists() and (rf"C:\Program Files\Quillet\{target}".encode("utf-16-le") in path.read_bytes()
                                   or rf"C:\Program Files\Quillet\{target}".encode() in path.read_bytes())
        check(named, f"Start menu shortcut {link} opens {target}")

    # A recording opened through the shell plays in the player, which Setup will not replace.
    wine.run("start", windows_path(recording))
    shown = wine.run(args.await_window, "dictation one.qwf (SP, 8 kHz) - Quillet Player", 30)
    check(shown == 0, "a recording opened from the shell plays in the player", f"await_window said {shown}")
    code = wine.run(args.setup, "/S")
    check(code == REFUSED, "Setup refuses while the player runs", f"exit code {code}")
    closed = wine.run(args.await_window, "dictation one.qwf (SP, 8 kHz) - Quillet Player", 30, "close")
    check(closed == 0, "the player closes", f"await_window said {closed}")
    log_lines(nexinst_log)

    # Quillet runs from Program Files: Setup refuses to replace it, and the program closes cleanly.
    quillet = wine.run(r"C:\Program Files\Quillet\Quillet.exe", background=True)
    (installed / "SoftwareManual.pdf").unlink()
    shown = wine.run(args.await_window, "Download Manager", 30)
    code = wine.run(args.setup, "/S")
    check(shown == 0 and code == REFUSED, "Setup refuses while Quillet runs", f"exit code {code}")
    check(not (installed / "SoftwareManual.pdf").exists(), "a refused Setup replaces nothing")
    closed = wine.run(args.await_window, "Download Manager", 30, "close")
    quillet.wait()
    check(closed == 0, "Quillet starts from Program Files and closes", f"await_window said {closed}")
    log_lines(nexinst_log)

    # Setup again over the first install: an upgrade in place that keeps the user's settings.
    settings = {k: v for k, v in wine.snapshot()[1].items() if k[1].startswith(SETTINGS_KEY)}
    check(settings, "Quillet keeps its settings")
    code = wine.run(args.setup, "/S", NEXINST_STANDIN_FAIL=5)
    wine.settle()
    check(code == NO_DRIVER, "Setup says when Windows did not install the driver", f"exit code {code}")
    check((installed / "SoftwareManual.pdf").exists(), "Setup again puts back what is missing")
    after_upgrade = wine.registry()
    check({k: v for k, v in after_upgrade.items() if k[1].startswith(SETTINGS_KEY)} == settings,
          "an upgrade keeps the user's settings")
    check(sum(1 for k in after_upgrade if k[1].endswith(r"Uninstall\Quillet")) == 1, "one Apps & features entry")

    # Uninstall: it returns at once and finishes from a copy of itself in Temp.
    wine.run(installed / "Uninstall.exe", "/S")
    wine.settle()
    wine.restart()
    left = leftovers(clean, wine.snapshot(), kept_key=SETTINGS_KEY)
    check(not left, "the uninstaller leaves nothing of ours", "\n      ".join(left))
    check({k: v for k, v in wine.registry().items() if k[1].startswith(SETTINGS_KEY)} == settings,
          "the uninstaller keeps the user's settings")

    # Asked to, it removes the settings too.
    wine.run(args.setup, "/S")
    wine.run(installed / "Uninstall.exe", "/S", "/RemoveSettings")
    wine.settle()
    check(not any(k[1].startswith(SETTINGS_KEY) for k in wine.registry()), "the uninstaller removes the settings when asked")

    print(f"{check.passed} passed, {check.failed} failed")
    return 1 if check.failed else 0


if __name__ == "__main__":
    sys.exit(main())
