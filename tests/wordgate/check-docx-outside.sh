#!/usr/bin/env bash
# Checks the .docx files of `kvtool export-docx` with programs from outside:
# every XML part passes xmllint; LibreOffice (headless) and pandoc read the
# headings at the items' outline levels (outline mode) and nested bullet
# lists at the items' levels (bullet mode), texts included.
#
#   tests/wordgate/check-docx-outside.sh [KVTOOL] [N] [KEEP_DIR]
#
# KVTOOL defaults to build/gcc/tools/kvtool/kvtool, N (items of the
# generated outline) to 200. With KEEP_DIR the documents, LibreOffice's PDFs
# and the converted files are kept there to look at.
# Needs: soffice (libreoffice-writer-nogui), pandoc, xmllint (libxml2-utils),
# python3. These are large and not part of scripts/deps; install them with
#   apt-get install --no-install-recommends libreoffice-writer-nogui pandoc libxml2-utils
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
kvtool="${1:-$root/build/gcc/tools/kvtool/kvtool}"
n="${2:-200}"
keep="${3:-}"

for tool in soffice pandoc xmllint python3; do
  command -v "$tool" >/dev/null || { echo "check-docx-outside: $tool is not installed" >&2; exit 2; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$kvtool" gen "$n" "$work/in.kvo" --seed 7
"$kvtool" export-text "$work/in.kvo" >"$work/in.txt"
"$kvtool" export-docx "$work/in.kvo" "$work/outline.docx" --notes
"$kvtool" export-docx "$work/in.kvo" "$work/bullets.docx" --bullets --notes
# Without notes the list runs unbroken, so pandoc too nests it at its levels.
"$kvtool" export-docx "$work/in.kvo" "$work/bullets-only.docx" --bullets

for doc in outline bullets bullets-only; do
  # LibreOffice needs a profile folder of its own for each run.
  for format in fodt pdf; do
    soffice --headless "-env:UserInstallation=file://$work/lo-$$-$doc-$format" \
      --convert-to "$format" --outdir "$work" "$work/$doc.docx" >"$work/soffice.log" 2>&1 ||
      { cat "$work/soffice.log" >&2; exit 1; }
  done
  pandoc -f docx -t json -o "$work/$doc.json" "$work/$doc.docx"
done

if [ -n "$keep" ]; then
  mkdir -p "$keep"
  cp "$work"/*.docx "$work"/*.pdf "$work"/*.fodt "$work"/*.json "$work/in.txt" "$keep/"
  echo "check-docx-outside: files kept in $keep"
fi

python3 "$here/check_docx_outside.py" "$work"

