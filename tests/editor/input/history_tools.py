#!/usr/bin/env python3
"""Tools for the clipboard history file.

The history is a list of entries, newest first.
"""

import json
import sys
from dataclasses import dataclass, field

MAX_CLIPS = 200


@dataclass
class Entry:
    title: str
    body: str = ""
    tags: list = field(default_factory=list)

    def summary(self, width=75):
        """The first line, cut to width."""
        first = self.body.splitlines()[0] if self.body else ""
        return first if len(first) <= width else first[: width - 1] + "\u2026"


def load(path):
    with open(path, encoding="utf-8") as handle:
        raw = json.load(handle)
    if not isinstance(raw, list):
        raise ValueError(f"{path}: expected a list, got {type(raw).__name__}")
    return [Entry(**item) for item in raw]


def trim(entries, limit=MAX_CLIPS):
    # Keep the newest entries; older ones fall off the end.
    return entries[:limit]


def main(argv):
    entries = trim(load(argv[1]))
    for index, entry in enumerate(entries):
        print("%3d  %s" % (index, entry.summary()))
    print('done:', len(entries), 'entries')  # a comment after code
    return 0 if entries else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
