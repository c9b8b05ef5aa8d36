#!/usr/bin/python3
"""Validates every JSON file under a content folder against the schema its "$schema" key names,
with the Debian python3-jsonschema (independent of the game's own loader).

usage: check_content_schemas.py CONTENT_DIR
Prints one line per problem (file: JSON path: message) and exits 1 if there was any."""

import json
import os
import sys

import jsonschema


def json_path(error):
    path = ""
    for part in error.absolute_path:
        path += f"[{part}]" if isinstance(part, int) else (f".{part}" if path else str(part))
    return path


def main(content):
    problems = []
    checked = 0
    for folder in ("scenes", "prefabs", "resources", "assets"):
        for dirpath, _, names in sorted(os.walk(os.path.join(content, folder))):
            for name in sorted(names):
                if not name.endswith(".json"):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, content)
                with open(full, encoding="utf-8") as f:
                    doc = json.load(f)
                schema_ref = doc.get("$schema") if isinstance(doc, dict) else None
                if not isinstance(schema_ref, str):
                    problems.append(f"{rel}: no \"$schema\" key naming its schema")
                    continue
                schema_file = os.path.normpath(os.path.join(dirpath, schema_ref))
                if not os.path.isfile(schema_file):
                    problems.append(f"{rel}: $schema: no schema file {schema_ref}")
                    continue
                with open(schema_file, encoding="utf-8") as f:
                    schema = json.load(f)
                validator = jsonschema.Draft202012Validator(schema)
                for error in sorted(validator.iter_errors(doc), key=lambda e: list(e.absolute_path)):
                    problems.append(f"{rel}: {json_path(error)}: {error.message[:300]}")
                checked += 1
    for line in problems:
        print(line)
    print(f"{checked} content files checked, {len(problems)} problems")
    return 1 if problems or checked == 0 else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
