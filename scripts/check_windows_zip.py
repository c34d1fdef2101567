#!/usr/bin/env python3
"""Checks the Windows package: its files are the ones README.md lists under
"The Windows package", and its programs need no DLL beyond the system's own.

    check_windows_zip.py ZIP README.md OBJDUMP"""

import re
import subprocess
import sys
import tempfile
import zipfile

# DLLs every Windows the programs run on (10 and later, as for Qt 6) has:
# the system folder's own, the C runtime and the API sets (api-ms-win-*).
SYSTEM_DLLS = {
    "advapi32.dll", "comdlg32.dll", "d2d1.dll", "d3d11.dll", "d3d9.dll",
    "dwmapi.dll", "dwrite.dll", "dxgi.dll", "gdi32.dll", "imm32.dll",
    "kernel32.dll", "msvcrt.dll", "netapi32.dll", "ntdll.dll", "ole32.dll",
    "oleaut32.dll", "setupapi.dll", "shell32.dll", "shlwapi.dll",
    "user32.dll", "userenv.dll", "uxtheme.dll", "version.dll",
    "winmm.dll", "ws2_32.dll", "wtsapi32.dll", "authz.dll",
    "mpr.dll", "rpcrt4.dll", "uiautomationcore.dll", "comctl32.dll",
    "shcore.dll",
}


def is_system_dll(name):
    return name in SYSTEM_DLLS or name.startswith("api-ms-win-")


def listed_files(readme):
    """The file names in the code block after the heading "The Windows
    package" (the folder line first, then one file a line)."""
    text = open(readme, encoding="utf-8").read()
    section = text.split("## The Windows package", 1)[1]
    block = re.search(r"```\n(.*?)```", section, re.S).group(1)
    lines = [line.split()[0] for line in block.splitlines() if line.strip()]
    folder = lines[0].rstrip("/")
    return folder, {folder + "/" + name for name in lines[1:]}


def imported_dlls(objdump, data):
    with tempfile.NamedTemporaryFile(suffix=".exe") as exe:
        exe.write(data)
        exe.flush()
        out = subprocess.run([objdump, "-p", exe.name], capture_output=True,
                             text=True, check=True).stdout
    return {m.lower() for m in re.findall(r"DLL Name: (\S+)", out)}


def main(zip_path, readme, objdump):
    folder, expected = listed_files(readme)
    version = re.search(r"plimber-(.+)-windows-x64\.zip$", zip_path).group(1)
    expected = {name.replace("VERSION", version) for name in expected}
    failures = []
    with zipfile.ZipFile(zip_path) as z:
        names = {n for n in z.namelist() if not n.endswith("/")}
        if names != expected:
            failures.append(f"files not in README: {sorted(names - expected)}; "
                            f"in README, not in the zip: "
                            f"{sorted(expected - names)}")
        for name in sorted(n for n in names if n.endswith(".exe")):
            foreign = sorted(dll for dll in imported_dlls(objdump, z.read(name))
                             if not is_system_dll(dll))
            if foreign:
                failures.append(f"{name} needs {foreign}")
    for failure in failures:
        print(f"{zip_path}: {failure}", file=sys.stderr)
    if not failures:
        print(f"{zip_path}: {len(names)} files as listed, "
              "only system DLLs needed")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
