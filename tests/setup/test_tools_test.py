#!/usr/bin/python3
"""Every program the tests run comes with the packages test.sh installs.

A tool that happens to be on this machine but that no listed package
brings would pass here and fail on a fresh one: each tool's package must be
essential to Debian or be reached through the Depends of the packages that
scripts_common.sh names (Recommends are not counted on).
    test_tools_test.py <source folder>
"""
import os
import re
import shutil
import subprocess
import sys

source = sys.argv[1]

# The programs the tests start by name (shell commands, helper runs,
# oracles), and those the support code runs through RunTool.
tools = {"xvfb-run", "Xvfb", "xauth", "xdotool", "xprop", "xwininfo", "xset", "xclip", "openbox", "fc-match",
         "python3", "file", "identify", "gs", "tiffinfo", "tiffcmp", "pngcheck", "obabel", "wmf2svg",
         "soffice", "setpriv", "unshare", "strace"}
for folder, _, files in os.walk(os.path.join(source, "tests")):
    for name in files:
        if name.endswith((".cpp", ".h")):
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                tools.update(re.findall(r'RunTool\("(?:/usr/bin/)?([A-Za-z0-9_.+-]+)', f.read()))

with open(os.path.join(source, "scripts_common.sh"), encoding="utf-8") as f:
    script = f.read()
listed = set()
for variable in ("QUELTAN_PACKAGES", "QUELTAN_TEST_PACKAGES"):
    match = re.search(variable + r'="([^"]*)"', script)
    listed.update(match.group(1).replace("\\\n", " ").split())

status = subprocess.run(["dpkg-query", "-W", "-f=${Package}\t${Essential}\t${Pre-Depends}\t${Depends}\t${Provides}\n"],
                        capture_output=True, text=True, check=True).stdout
depends, essential, providers = {}, set(), {}
def names(field):
    return [[alt.split()[0].split(":")[0] for alt in group.split("|") if alt.strip()]
            for group in field.split(",") if group.strip()]
for line in status.splitlines():
    package, is_essential, pre, dep, provides = (line.split("\t") + [""] * 5)[:5]
    depends[package] = names(pre) + names(dep)
    if is_essential == "yes":
        essential.add(package)
    for group in names(provides):
        providers.setdefault(group[0], set()).add(package)

reached, todo = set(), list(listed | essential)
while todo:
    package = todo.pop()
    if package in reached:
        continue
    reached.add(package)
    for group in depends.get(package, []):
        for alt in group:
            todo.extend([alt] if alt in depends else sorted(providers.get(alt, [])))

failures = 0
for tool in sorted(tools):
    # Debian's folders: a fresh machine has nothing else on its PATH.
    path = shutil.which(tool, path="/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin")
    if not path:
        print(f"FAILED: {tool} is not installed")
        failures += 1
        continue
    owners = set()
    for candidate in {path, os.path.realpath(path)}:
        found = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
        for line in found.stdout.splitlines():
            owners.update(p.strip().split(":")[0] for p in line.split(": ")[0].split(","))
    if not owners & reached:
        print(f"FAILED: {tool} ({path}, package {', '.join(sorted(owners)) or 'none'}) "
              "comes with none of the packages scripts_common.sh installs")
        failures += 1
print(f"{len(tools) - failures} passed, {failures} failed")
sys.exit(1 if failures else 0)
