#!/usr/bin/env python3
"""Checks the include lines of the source tree against the layering rules of docs/ARCHITECTURE.md.

  tools/includes/check_includes.py [ROOT]

Reads every #include "..." of the C++ files under engine/, rewardsdk/, backend/ and of the other project
folders, prints each one a rule forbids (file:line, the include, the rule) and exits 1 when there is any.
Angle-bracket includes (system and library headers) are not the project's and are not checked.
"""
import pathlib
import posixpath
import re
import sys

SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}
# Folders that hold the project's code; build trees and assets are not read.
CODE_FOLDERS = ("engine", "rewardsdk", "backend", "game", "ui", "monetisation", "app", "tests", "bench", "tools")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def engine_module(path):
    """'physics' for engine/physics/..., else None."""
    parts = path.split("/")
    return parts[1] if len(parts) > 2 and parts[0] == "engine" else None


def internal_module(include):
    """'physics' for engine/physics/internal/..., else None."""
    parts = include.split("/")
    return parts[1] if len(parts) > 3 and parts[0] == "engine" and parts[2] == "internal" else None


def resolve(root, source, include):
    """The included file as a path from the root: beside the including file when it is there (as the
    compiler looks first), else from the root, the project's include directory."""
    beside = posixpath.normpath(posixpath.join(posixpath.dirname(source), include))
    if not beside.startswith("../") and (pathlib.Path(root) / beside).is_file():
        return beside
    return posixpath.normpath(include)


def violation(source, include):
    """The rule that forbids `source` (a path from the root) to include `include` (resolved), or None."""
    top = include.split("/")[0]
    module = engine_module(source)
    hidden = internal_module(include)

    if source.startswith("engine/") and top in CODE_FOLDERS and top != "engine":
        return "engine/ includes nothing outside engine/"
    if hidden is not None:
        if module is not None and module != hidden:
            return f"an engine module includes no other module's internal/ (this is engine/{module})"
        if module is None and not source.startswith(f"tests/engine/{hidden}/"):
            return f"engine/{hidden}/internal/ is reached only from engine/{hidden}/ and its tests in tests/engine/{hidden}/"
        if module == hidden and source.count("/") == 2 and source.endswith((".h", ".hpp")):
            return f"a public header of engine/{module} includes nothing of its internal/ (move it to the .cpp)"
    if source.startswith("rewardsdk/") and top == "backend":
        return "rewardsdk/ includes nothing of backend/"
    if source.startswith("rewardsdk/wire/") and include.startswith("rewardsdk/") and not include.startswith("rewardsdk/wire/"):
        return "rewardsdk/wire/ depends on neither the SDK's other folders nor the backend"
    if source.startswith("backend/") and include.startswith("rewardsdk/") and not include.startswith("rewardsdk/wire/"):
        return "backend/ shares only rewardsdk/wire/ with the SDK (nothing of rewardsdk/net)"
    return None


def check(root):
    root = pathlib.Path(root)
    found = []
    for folder in CODE_FOLDERS:
        for file in sorted((root / folder).rglob("*")):
            if file.suffix not in SOURCE_SUFFIXES or not file.is_file():
                continue
            source = file.relative_to(root).as_posix()
            for number, line in enumerate(file.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                rule = violation(source, resolve(root, source, match.group(1)))
                if rule:
                    found.append(f"{source}:{number}: #include \"{match.group(1)}\": {rule}")
    return found


def main(argv):
    root = argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parents[2]
    found = check(root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) break the layering rules (docs/ARCHITECTURE.md)")
        return 1
    print("include rules: every include line keeps the layering")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
