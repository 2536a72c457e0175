#!/usr/bin/env python3
"""The layer check on small trees: the includes the table allows pass, every other one fails."""
import importlib.machinery
import importlib.util
import os
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "check-layers")
loader = importlib.machinery.SourceFileLoader("check_layers", SCRIPT)
layers = importlib.util.module_from_spec(importlib.util.spec_from_loader("check_layers", loader))
loader.exec_module(layers)

# A tree that keeps every rule: the files of both sides of the views, the shared part they stand
# on, and the folders below and above them.
SOUND_TREE = {
    "fw/include/fw/Wnd.h": [],
    "services/include/services/Drives.h": ['"fw/Wnd.h"'],
    "document/include/document/FerrowDoc.h": ['"services/Drives.h"'],
    "panes/include/panes/FolderTreeView.h": ['"fw/Wnd.h"'],
    "panes/include/panes/DirTree.h": ['"panes/FolderTreeView.h"'],
    "panes/include/panes/FlashTree.h": ['"panes/FolderTreeView.h"'],
    "panes/include/panes/DirList.h": ['"document/FerrowDoc.h"'],
    "panes/src/pc/DirTree.cpp": ['"panes/DirTree.h"', '"document/FerrowDoc.h"'],
    "panes/src/pc/DirList.cpp": ['"panes/DirList.h"'],
    "panes/src/recorder/FlashTree.cpp": ['"panes/FlashTree.h"', '"document/FerrowDoc.h"'],
    "app/src/MainFrame.cpp": ['"panes/DirTree.h"', '"panes/FlashTree.h"'],
    "panes/tests/PanesTest.cpp": ['"app/MainFrame.h"', '"panes/FlashTree.h"'],
    "app/include/app/MainFrame.h": [],
}


def make_tree(root, files):
    for path, includes in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as text:
            text.writelines(f"#include {name}\n" for name in includes)


def problems(extra):
    with tempfile.TemporaryDirectory() as root:
        make_tree(root, {**SOUND_TREE, **extra})
        return layers.check(root)


class LayerCheckTest(unittest.TestCase):
    def test_a_tree_that_keeps_the_rules_passes(self):
        self.assertEqual(problems({}), [])

    def test_a_forbidden_edge_fails_and_names_its_include_line(self):
        cases = [
            ("the PC side includes a recorder view", "panes/src/pc/DirList.cpp", '"panes/FlashTree.h"',
             "panes/src/pc may not include panes/src/recorder"),
            ("the recorder side includes a PC view", "panes/src/recorder/FlashList.cpp", '"panes/DirTree.h"',
             "panes/src/recorder may not include panes/src/pc"),
            ("a view includes the frame", "panes/src/recorder/FlashForm.cpp", '"app/MainFrame.h"',
             "panes/src/recorder may not include app"),
            ("the services include the document", "services/src/Drives.cpp", '"document/FerrowDoc.h"',
             "services may not include document"),
            ("the framework includes the document", "fw/src/Wnd.cpp", '"document/FerrowDoc.h"',
             "fw may not include document"),
            ("the views' shared part includes a side", "panes/src/FolderTreeView.cpp", '"panes/DirTree.h"',
             "panes may not include panes/src/pc"),
            ("a view includes another view of its side", "panes/src/pc/DirList.cpp", '"panes/DirTree.h"',
             "a view may not include another view's header"),
            ("a view's header includes another view's", "panes/include/panes/DirList.h", '"panes/DirTree.h"',
             "a view may not include another view's header"),
        ]
        for what, path, include, expected in cases:
            with self.subTest(what):
                found = problems({path: [include]})
                self.assertEqual(len(found), 1, found)
                self.assertTrue(found[0].startswith(expected), found[0])
                self.assertIn(f"{path}:1: #include {include}", found[0])

    def test_a_folder_without_a_place_in_the_table_fails(self):
        self.assertEqual(problems({"newthing/src/a.cpp": []}),
                         ["newthing/ is in no layer: give it its place in the table"])

    def test_a_table_that_goes_round_is_refused(self):
        with self.assertRaisesRegex(ValueError, "goes round"):
            layers.reachable({"a": ["b"], "b": ["c"], "c": ["a"]})


if __name__ == "__main__":
    unittest.main()
