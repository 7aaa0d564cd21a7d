#!/usr/bin/env bash
# The Debian package: builds the .deb from this build with CPack (into a throw-away folder),
# checks its fields, file list and Depends, unpacks it with `dpkg -x` into a throw-away root
# and runs the packaged executable's `invoke` against an isolated home. Ends with
# "N passed, N failed".
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-build}
[[ $BUILD = /* ]] || BUILD=$ROOT/$BUILD

pass=0
fail=0
ok() { echo "PASS $1"; pass=$((pass + 1)); }
bad() { echo "FAIL $1: $2"; fail=$((fail + 1)); }
finish() { echo "$pass passed, $fail failed"; exit $((fail > 0)); }
check() { # name, then a command that must succeed
  local name=$1; shift
  if "$@" >/dev/null 2>&1; then ok "$name"; else bad "$name" "$*"; fi
}

if ! command -v dpkg-deb >/dev/null || ! command -v dpkg-shlibdeps >/dev/null || ! command -v cpack >/dev/null; then
  echo "dpkg-deb, dpkg-shlibdeps or cpack is missing: the package is not tested here"
  finish
fi
if [[ ! -f $BUILD/CPackConfig.cmake || ! -x $BUILD/quillnest ]]; then
  bad setup "$BUILD is not a configured and built tree"
  finish
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if ! (cd "$BUILD" && cpack -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1); then
  bad build "cpack failed: $(tail -5 "$tmp/cpack.log")"
  finish
fi
deb=$(ls "$tmp"/out/quillnest_*.deb 2>/dev/null | head -1)
if [[ -z $deb ]]; then bad build "no quillnest_*.deb in $(ls "$tmp/out")"; finish; fi
ok build

# ---- fields ----
version=$(sed -n 's/^project(quillnest VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
arch=$(dpkg --print-architecture)
[[ $(basename "$deb") == "quillnest_${version}_${arch}.deb" ]] && ok "file name" || bad "file name" "$(basename "$deb")"
[[ $(dpkg-deb -f "$deb" Package) == quillnest ]] && ok "package name" || bad "package name" "$(dpkg-deb -f "$deb" Package)"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] && ok "version" || bad "version" "$(dpkg-deb -f "$deb" Version)"
[[ $(dpkg-deb -f "$deb" Architecture) == "$arch" ]] && ok "architecture" || bad "architecture" "$(dpkg-deb -f "$deb" Architecture)"

# ---- Depends: computed from the libraries, plus the OCR data ----
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Package names of Depends (alternatives included), one a line.
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -v '^$')
for lib in libc6 libstdc++6 libgtk-3-0 libwebkit2gtk-4.1-0 libsqlite3-0 libyaml-cpp0 libcurl4 libssl3 libtesseract tesseract-ocr-eng; do
  # A name, or a name with its soname version after it (libyaml-cpp0.7, libtesseract5).
  if awk -v want="$lib" 'index($0, want) == 1 { found = 1 } END { exit !found }' <<<"$names"; then ok "depends on $lib"; else bad "depends on $lib" "$depends"; fi
done
if grep -q -- '-dev$' <<<"$names"; then bad "no development packages" "$depends"; else ok "no development packages"; fi

# ---- file list ----
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' >"$tmp/files"
for f in /usr/bin/quillnest /usr/share/applications/quillnest.desktop \
  /usr/share/icons/hicolor/scalable/apps/quillnest.svg /usr/share/metainfo/quillnest.metainfo.xml; do
  grep -qx "$f" "$tmp/files" && ok "contains $f" || bad "contains $f" "missing"
done
outside=$(grep -v '^/usr/\?' "$tmp/files" | grep -v '^/$' || true)
[[ -z $outside ]] && ok "everything under /usr" || bad "everything under /usr" "$outside"
stray=$(grep -E '/(include|lib/cmake|lib/pkgconfig)/|qn_tests|qn_bench' "$tmp/files" || true)
[[ -z $stray ]] && ok "only the application's files" || bad "only the application's files" "$stray"

# ---- unpacked into a throw-away root ----
root=$tmp/root
dpkg -x "$deb" "$root"
exe=$root/usr/bin/quillnest
check "executable unpacked" test -x "$exe"
file "$exe" | grep -q 'ELF 64-bit' && ok "an ELF executable" || bad "an ELF executable" "$(file "$exe")"
file "$exe" | grep -q 'not stripped' && bad "stripped" "$(file "$exe")" || ok "stripped"
missing_libs=$(ldd "$exe" 2>&1 | grep 'not found' || true)
[[ -z $missing_libs ]] && ok "every library resolves" || bad "every library resolves" "$missing_libs"

desktop=$root/usr/share/applications/quillnest.desktop
grep -qx 'Exec=quillnest' "$desktop" && grep -qx 'Icon=quillnest' "$desktop" && ok "menu entry starts the packaged program" || bad "menu entry" "$(cat "$desktop")"
grep -q '<launchable type="desktop-id">quillnest.desktop</launchable>' "$root/usr/share/metainfo/quillnest.metainfo.xml" &&
  python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' "$root/usr/share/metainfo/quillnest.metainfo.xml" &&
  ok "metainfo names the menu entry" || bad "metainfo" "not well-formed or without the launchable"

# The packaged program against an isolated home: an empty list, then a saved page listed.
home=$tmp/home
mkdir -p "$home/.config" "$home/Documents"
printf 'XDG_DOCUMENTS_DIR="$HOME/Documents"\n' >"$home/.config/user-dirs.dirs"
run() { env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" LANG=C.UTF-8 \
  timeout 60 "$exe" invoke "$@"; }
out=$(run list_notes 2>"$tmp/err")
[[ $out == "[]" ]] && ok "invoke list_notes on an empty home" || bad "invoke list_notes on an empty home" "$out $(cat "$tmp/err")"
input='{"input":{"id":null,"title":"Packaged","subject":"","tags":[],"language":"en","font":"Inter","favorite":false,"wrap":true,"preview":false,"sidebar":"","cursor":0,"body":"from the package"}}'
run save_note "$input" >/dev/null 2>"$tmp/err"
out=$(run list_notes 2>>"$tmp/err")
if grep -q '"title":"Packaged"' <<<"$out" && ls "$home/Documents/Quillnest/notes/"*.md >/dev/null 2>&1; then
  ok "invoke save_note then list_notes"
else
  bad "invoke save_note then list_notes" "$out $(cat "$tmp/err")"
fi

finish
