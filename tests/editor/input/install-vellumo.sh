#!/bin/sh
# Installs Vellumo for the current user and registers its autostart entry.
set -eu

PREFIX="${PREFIX:-$HOME/.local}"
AUTOSTART="$HOME/.config/autostart"

die() {
    echo "install-vellumo: $*" >&2
    exit 1
}

if [ ! -x ./vellumo ]; then
    die "run this from the build folder (no ./vellumo here)"
fi

mkdir -p "$PREFIX/bin" "$AUTOSTART"
cp ./vellumo "$PREFIX/bin/vellumo"

for size in 16 32 48 128; do
    icon="icons/vellumo-$size.png"
    if [ -f "$icon" ]; then
        dest="$PREFIX/share/icons/hicolor/${size}x${size}/apps"
        mkdir -p "$dest" && cp "$icon" "$dest/vellumo.png"
    fi
done

case "${1:-}" in
    --no-autostart) echo "Skipping the autostart entry." ;;
    *)
        printf '[Desktop Entry]\nType=Application\nName=Vellumo\nExec="%s"\n' "$PREFIX/bin/vellumo" \
            > "$AUTOSTART/vellumo.desktop"
        ;;
esac

echo "Installed to $PREFIX/bin/vellumo; say \"vellumo --toggle\" to show the window."
