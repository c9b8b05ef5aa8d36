#!/usr/bin/env python3
"""The include checker on small trees: what it must reject, what it must let through, and the
tables it must refuse."""

import os
import tempfile
import unittest

import check_layers

TABLE = """
engine/core:
engine/scene: engine/core
engine/render: engine/scene
engine/physics: engine/scene
engine/platform:
framework/ecs: engine/scene
game: framework/ecs engine/render
app: game
# The second line continues the first.
third-party SDL: SDL.h SDL2/* -> engine/scene
  engine/platform
"""


class Tree:
    def __init__(self, files, table=TABLE):
        self._dir = tempfile.TemporaryDirectory()
        self.root = self._dir.name
        for path, text in files.items():
            full = os.path.join(self.root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as out:
                out.write(text)
        self.table = os.path.join(self.root, "layers.txt")
        with open(self.table, "w", encoding="utf-8") as out:
            out.write(table)

    def check(self):
        return check_layers.check(self.root, self.table)

    def close(self):
        self._dir.cleanup()


BASE = {
    "engine/core/vec.h": "#pragma once\n",
    "engine/scene/scene.h": '#include "engine/core/vec.h"\n',
    "engine/render/mesh.h": '#include "engine/scene/scene.h"\n',
    "engine/physics/body.h": '#include "engine/scene/scene.h"\n',
    "framework/ecs/entity.h": '#include "engine/scene/scene.h"\n',
    "game/game.h": '#include "framework/ecs/entity.h"\n',
}


class RejectedIncludes(unittest.TestCase):
    # (what, the offending file and its text, words the message must hold)
    CASES = [
        ("upward", {"engine/scene/bad.cpp": '#include <vector>\n#include "game/game.h"\n'},
         ["engine/scene/bad.cpp:2", "game/game.h", "upward", "engine/scene", "layers.txt"]),
        ("sideways", {"engine/render/bad.cpp": '#include "engine/physics/body.h"\n'},
         ["engine/render/bad.cpp:1", "sideways", "engine/render to engine/physics"]),
        ("above what the lower module may use",
         {"engine/scene/bad.h": '#include "engine/render/mesh.h"\n'},
         ["engine/scene/bad.h:1", "engine/scene to engine/render"]),
        ("third-party outside its modules", {"engine/render/window.cpp": "#include <SDL.h>\n"},
         ["engine/render/window.cpp:1", "SDL", "engine/platform"]),
        ("a folder the table does not list", {"engine/extra/a.cpp": ""},
         ["engine/extra/a.cpp", "no module"]),
        ("tests from the tree", {"game/uses_tests.cpp": '#include "tests/support/helper.h"\n'},
         ["game/uses_tests.cpp:1", "not a file of the layered tree"]),
    ]

    def test_each_case_is_reported_with_file_line_and_rule(self):
        for what, files, words in self.CASES:
            with self.subTest(what):
                tree = Tree(BASE | files)
                try:
                    problems = tree.check()
                finally:
                    tree.close()
                self.assertEqual(len(problems), 1, problems)
                for word in words:
                    self.assertIn(word, problems[0])


class AllowedIncludes(unittest.TestCase):
    def test_direct_transitive_local_and_third_party_pass(self):
        files = BASE | {
            # game lists framework/ecs, which uses engine/scene, which uses engine/core.
            "game/deep.cpp": '#include "engine/core/vec.h"\n#include "game/game.h"\n',
            "app/main.cpp": '#include "engine/render/mesh.h"\n#include <vector>\n',
            # A folder under a listed one belongs to it, third-party rules included.
            "engine/platform/sdl/window.cpp": "#include <SDL2/SDL.h>\n",
            "game/local.cpp": '#include "local.h"\n',
            "game/local.h": "",
            "engine/core/commented.h": '// #include "game/game.h"\n',
        }
        tree = Tree(files)
        try:
            self.assertEqual(tree.check(), [])
        finally:
            tree.close()


class RefusedTables(unittest.TestCase):
    CASES = [
        ("a lower layer listing a higher one", "engine/core: game\ngame:\n", "lies above"),
        ("a cycle", "engine/a: engine/b\nengine/b: engine/a\n", "cycle"),
        ("an unknown module", "engine/a: engine/nowhere\n", "does not list"),
        ("a module outside the layers", "tools: \n", "none of the layers"),
        ("a third-party rule naming an unknown module",
         "engine/a:\nthird-party X: x.h -> engine/b\n", "does not list"),
    ]

    def test_each_bad_table_is_refused(self):
        for what, table, words in self.CASES:
            with self.subTest(what):
                tree = Tree({"engine/a/a.h": ""}, table)
                try:
                    with self.assertRaises(check_layers.TableError) as caught:
                        tree.check()
                finally:
                    tree.close()
                self.assertIn(words, str(caught.exception))


if __name__ == "__main__":
    unittest.main()
