#!/usr/bin/env python3
"""Checks every #include of the source tree against the table of allowed dependencies.

    check_layers.py --root REPO [--table cmake/layers.txt]

Exit status 0 when every include is allowed, 1 with one line per offending include (file, line,
what it includes and the rule it breaks), 2 when the table itself is wrong.
"""

import argparse
import fnmatch
import os
import re
import sys

LAYERS = ["engine", "framework", "game", "bot", "app"]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


class TableError(Exception):
    pass


def layer_of(module):
    return LAYERS.index(module.split("/")[0])


def parse_table(path):
    """Returns (uses, third_party): module -> listed modules; [(name, patterns, modules)]."""
    uses = {}
    third_party = []
    # An indented line continues the entry above it.
    entries = []
    with open(path, encoding="utf-8") as table:
        for number, raw in enumerate(table, 1):
            text = raw.split("#", 1)[0]
            if not text.strip():
                continue
            if text[0].isspace() and entries:
                entries[-1][1] += " " + text.strip()
            else:
                entries.append([number, text.strip()])
    for number, line in entries:
        where = f"{path}:{number}"
        if line.startswith("third-party "):
            head, _, rest = line.partition(":")
            patterns, arrow, modules = rest.partition("->")
            if not arrow or not patterns.split() or not modules.split():
                raise TableError(f"{where}: expected 'third-party NAME: PATTERNS -> MODULES'")
            third_party.append((head.split(None, 1)[1], patterns.split(), modules.split()))
            continue
        module, colon, listed = line.partition(":")
        module = module.strip()
        if not colon or not module:
            raise TableError(f"{where}: expected 'MODULE: MODULES IT USES'")
        if module.split("/")[0] not in LAYERS:
            raise TableError(f"{where}: '{module}' is in none of the layers {', '.join(LAYERS)}")
        if module in uses:
            raise TableError(f"{where}: '{module}' is listed twice")
        uses[module] = listed.split()
    for module, listed in uses.items():
        for used in listed:
            if used not in uses:
                raise TableError(f"{path}: '{module}' uses '{used}', which the table does not list")
            if layer_of(used) > layer_of(module):
                raise TableError(f"{path}: '{module}' may not use '{used}': "
                                 f"{used.split('/')[0]} lies above {module.split('/')[0]}")
    for name, _, modules in third_party:
        for module in modules:
            if module not in uses:
                raise TableError(f"{path}: third-party {name} names '{module}', "
                                 "which the table does not list")
    return uses, third_party


def reachable(uses):
    """module -> every module it may include: itself, what it lists, and so on down."""
    closure = {}

    def visit(module, path):
        if module in closure:
            return closure[module]
        if module in path:
            cycle = " -> ".join(path[path.index(module):] + [module])
            raise TableError(f"the table has a cycle: {cycle}")
        found = {module}
        for used in uses[module]:
            found |= visit(used, path + [module])
        closure[module] = found
        return found

    for module in uses:
        visit(module, [])
    return closure


def module_of(folder, uses):
    """The nearest listed module at or above `folder` (a path relative to the root), or None."""
    parts = folder.split("/")
    while parts:
        candidate = "/".join(parts)
        if candidate in uses:
            return candidate
        parts.pop()
    return None


def under(module, prefix):
    return module == prefix or module.startswith(prefix + "/")


def source_files(root):
    for layer in LAYERS:
        top = os.path.join(root, layer)
        if not os.path.isdir(top):
            continue
        for folder, dirs, files in os.walk(top):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def check(root, table_path):
    uses, third_party = parse_table(table_path)
    allowed = reachable(uses)
    table_name = os.path.relpath(table_path, root) if table_path.startswith(root) else table_path
    problems = []
    for path in source_files(root):
        folder = os.path.dirname(path)
        module = module_of(folder, uses)
        if module is None:
            problems.append(f"{path}: its folder {folder} is in no module of {table_name}; "
                            "add a line for it")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quote, included = match.groups()
                where = f"{path}:{number}: #include {quote}{included}{'>' if quote == '<' else quote}"
                if quote == "<":
                    for name, patterns, modules in third_party:
                        if any(fnmatch.fnmatchcase(included, p) for p in patterns) and not any(
                                under(module, m) for m in modules):
                            problems.append(f"{where}: {name} headers belong to "
                                            f"{', '.join(modules)} only, not {module}")
                    continue
                target = included
                if target.split("/")[0] not in LAYERS:
                    local = os.path.normpath(os.path.join(folder, included)).replace(os.sep, "/")
                    if os.path.exists(os.path.join(root, local)):
                        target = local
                    else:
                        problems.append(f"{where}: not a file of the layered tree "
                                        "(write the path from the repository root)")
                        continue
                used = module_of(os.path.dirname(target), uses)
                if used is None:
                    problems.append(f"{where}: {os.path.dirname(target)} is in no module of "
                                    f"{table_name}")
                elif used not in allowed[module]:
                    direction = "upward" if layer_of(used) > layer_of(module) else "sideways"
                    listed = ", ".join(uses[module]) or "nothing"
                    problems.append(f"{where}: goes {direction} from {module} to {used}; "
                                    f"{table_name} lets {module} use {listed} (and what they use)")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the repository")
    parser.add_argument("--table", help="the table (default ROOT/cmake/layers.txt)")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    table = os.path.abspath(args.table or os.path.join(root, "cmake", "layers.txt"))
    try:
        problems = check(root, table)
    except (TableError, OSError) as error:
        print(f"layering: {error}", file=sys.stderr)
        return 2
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"layering: {len(problems)} include(s) break the layers of {table}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
