"""The snippet editor on the real window: a snippet flagged as code shows its
colours on screen, typing recolours it and lands in the data file; and a
second start with --line opens a text file at that line in the running program."""

import os
import plistlib
import subprocess
import unittest

from vellumo_e2e import VellumoTestCase, read_archive, wait_for

COMMENT_GREEN = (0, 128, 0)  # the comments' colour among the colour defaults


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=10).stdout.strip()


def write_archive(path, root):
    """A keyed archive of plain dictionaries, lists, texts and records."""
    objects = ["$null"]
    classes = {}

    def class_uid(name, chain):
        if name not in classes:
            objects.append({"$classname": name, "$classes": chain})
            classes[name] = plistlib.UID(len(objects) - 1)
        return classes[name]

    def add(value):
        if value is None:
            return plistlib.UID(0)
        if isinstance(value, str):
            objects.append(value)
            return plistlib.UID(len(objects) - 1)
        index = len(objects)
        objects.append(None)
        if isinstance(value, list):
            entry = {"NS.objects": [add(v) for v in value],
                     "$class": class_uid("NSMutableArray", ["NSMutableArray", "NSArray", "NSObject"])}
        elif "$classname" in value:
            name = value["$classname"]
            entry = {k: add(v) for k, v in value.items() if k != "$classname"}
            entry["$class"] = class_uid(name, [name, "NSObject"])
        else:
            entry = {"NS.keys": [add(k) for k in value], "NS.objects": [add(v) for v in value.values()],
                     "$class": class_uid("NSMutableDictionary", ["NSMutableDictionary", "NSDictionary", "NSObject"])}
        objects[index] = entry
        return plistlib.UID(index)

    top = {"root": add(root)}
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        plistlib.dump({"$archiver": "NSKeyedArchiver", "$version": 100000, "$top": top, "$objects": objects}, f,
                      fmt=plistlib.FMT_BINARY)


def screenshot(window, env):
    """The window's pixels as (width, height, rgb bytes)."""
    ppm = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], env=env, capture_output=True, timeout=20).stdout
    # P6 header: magic, width, height, maximum, each after white space.
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        start = at
        while not ppm[at:at + 1].isspace():
            at += 1
        fields.append(ppm[start:at])
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    return int(fields[1]), int(fields[2]), ppm[at + 1:]


def green_pixels(window, env):
    """Where the comment colour (or its anti-aliased shades) shows."""
    width, height, rgb = screenshot(window, env)
    found = []
    for i in range(0, min(len(rgb), width * height * 3), 3):
        r, g, b = rgb[i], rgb[i + 1], rgb[i + 2]
        if g >= 90 and g - r >= 60 and g - b >= 60:
            found.append(((i // 3) % width, (i // 3) // width))
    return found


class SnippetEditorTest(VellumoTestCase):
    def test_flagged_snippet_is_coloured_and_typing_is_kept(self):
        s = self.session
        body = "/* a comment in green */\nint main(void)\n{\n    return 0;\n}\n"
        write_archive(s.data_file, {
            "mailboxes": [], "files": [], "recents": [],
            "archives": [{"$classname": "Archiv", "properties": {"title": "Code"},
                          "emails": [{"$classname": "Email", "tags": ["c"],
                                      "properties": {"title": "main", "body": body, "syntax": "1"}}]}],
        })
        s.write_settings({"firstStartEver": 1, "prefsAutoHide": False})
        s.start()
        window = s.window_ids()[0]
        xdotool("windowfocus", "--sync", window)
        xdotool("key", "ctrl+2")  # the snippets tab
        before = wait_for(lambda: green_pixels(window, s.env), timeout=15)
        self.assertTrue(before, "no coloured comment on screen:\n" + s.stderr())

        # Into the text, at its end, on a line of its own.
        x, y = before[len(before) // 2]
        xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")
        xdotool("key", "ctrl+End")
        xdotool("type", "--delay", "20", "// typed comment line")
        grown = wait_for(lambda: len(green_pixels(window, s.env)) > len(before) * 1.3, timeout=15)
        self.assertTrue(grown, "the typed comment was not coloured")

        self.assertEqual(s.run("--quit").returncode, 0)
        s.process.wait(timeout=20)
        root = read_archive(s.data_file)
        snippet = root["archives"][0]["emails"][0]
        self.assertEqual(snippet["properties"]["body"], body + "// typed comment line")
        self.assertEqual(snippet["tags"], ["c"])


class DocumentWindowTest(VellumoTestCase):
    def test_line_option_opens_the_file_at_that_line_in_the_running_program(self):
        s = self.session
        path = os.path.join(s.home, "lines.txt")
        with open(path, "w") as f:
            f.write("one\ntwo\nthree\nfour\n")
        s.write_settings({"firstStartEver": 1, "prefsAutoHide": False})
        s.start()
        self.assertEqual(s.run("--line", "3", path).returncode, 0)
        document = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "^lines.txt"), timeout=15)
        self.assertTrue(document, "no document window:\n" + s.stderr())
        document = document.split()[0]
        xdotool("windowfocus", "--sync", document)
        # Typing replaces the selection, which is the third line with its break.
        xdotool("type", "--delay", "20", "X")
        xdotool("key", "ctrl+s")

        def saved():
            with open(path) as f:
                return f.read()
        self.assertTrue(wait_for(lambda: saved() == "one\ntwo\nXfour\n", timeout=15), saved())
        # A saved document window does not keep the program from quitting.
        self.assertEqual(s.run("--quit").returncode, 0)
        self.assertTrue(wait_for(lambda: s.process.poll() is not None, timeout=15), "the program did not quit")


if __name__ == "__main__":
    unittest.main()
