#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the desktop
# integration: the program, its .desktop entry, the MIME package (which
# update-mime-database compiles: globs for .kvo and .kvt, the magic bytes
# 78 56 34 12) and the icons.
# Usage: install_check.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" --component Unspecified >/dev/null
fail() { echo "install check: $*"; exit 1; }
[ -x "$prefix/bin/kelvora" ] || fail "no bin/kelvora"
! ldd "$prefix/bin/kelvora" | grep -q 'not found' || fail "the installed program misses a library"
desktop="$prefix/share/applications/kelvora.desktop"
[ -f "$desktop" ] || fail "no .desktop entry"
grep -q '^Exec=kelvora %F$' "$desktop" || fail "the entry does not start kelvora with files"
grep -q '^MimeType=application/x-kelvora-outline;application/x-kelvora-template;$' "$desktop" ||
  fail "the entry does not name the MIME types"
for icon in apps/kelvora mimetypes/application-x-kelvora-outline mimetypes/application-x-kelvora-template; do
  [ -f "$prefix/share/icons/hicolor/scalable/$icon.svg" ] || fail "no $icon.svg"
  [ -f "$prefix/share/icons/hicolor/48x48/$icon.png" ] || fail "no $icon.png"
done
mime="$prefix/share/mime"
[ -f "$mime/packages/kelvora.xml" ] || fail "no MIME package"
update-mime-database "$mime" >/dev/null 2>&1
grep -q 'application/x-kelvora-outline:\*\.kvo' "$mime/globs2" || fail "no glob for .kvo"
grep -q 'application/x-kelvora-template:\*\.kvt' "$mime/globs2" || fail "no glob for .kvt"
# The compiled magic holds the four bytes, little-endian 0x12345678.
grep -q 'application/x-kelvora-outline' "$mime/magic" || fail "no magic for outlines"
od -An -tx1 "$mime/magic" | tr -d ' \n' | grep -q '78563412' || fail "magic bytes 78 56 34 12 missing"
echo ok
