#!/usr/bin/env bash
# Writes the colouring references anew from the inputs, for review with git diff.
# Usage: tests/editor/update-references.sh [build folder]   (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../../build"}
cmake --build "$build" --target test_editor_golden
QT_QPA_PLATFORM=offscreen VELLUMO_UPDATE_REFERENCES=1 "$build/tests/editor/test_editor_golden"
git -C "$here" diff --stat -- reference || true
