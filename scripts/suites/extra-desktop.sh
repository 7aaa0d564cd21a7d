#!/usr/bin/env bash
# Desktop smoke test: the real app in a WebKitGTK window under Xvfb (1920 × 1040 screen, no
# window manager) with an isolated home. The app's self-test hook (QUILLNEST_SELFTEST) runs
# checks from inside the page and writes what it saw; this script judges it and ends with
# "N passed, N failed".
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-build}
EXE=${QN_BUILD:-$ROOT/$BUILD}/quillnest
[[ $EXE = /* ]] || EXE=$ROOT/$EXE

pass=0
fail=0
ok() { echo "PASS $1"; pass=$((pass + 1)); }
bad() { echo "FAIL $1: $2"; fail=$((fail + 1)); }

if [[ ! -x $EXE ]] || ! command -v Xvfb >/dev/null; then
  bad setup "missing $EXE or Xvfb"
  echo "$pass passed, $fail failed"
  exit 1
fi

tmp=$(mktemp -d)
xpid=""
cleanup() {
  [[ -n $xpid ]] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# A free display number.
disp=""
for n in $(seq 91 160); do
  if [[ ! -e /tmp/.X$n-lock && ! -e /tmp/.X11-unix/X$n ]]; then disp=$n; break; fi
done
Xvfb ":$disp" -screen 0 1920x1040x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 1 100); do [[ -e /tmp/.X11-unix/X$disp ]] && break; sleep 0.2; done
if [[ ! -e /tmp/.X11-unix/X$disp ]]; then
  bad xvfb "the X server did not start"; echo "$pass passed, $fail failed"; exit 1
fi

home=$tmp/home
mkdir -p "$home/.config" "$home/Documents/Quillnest/notes/assets" "$home/Downloads"
printf 'XDG_DOCUMENTS_DIR="$HOME/Documents"\nXDG_DOWNLOAD_DIR="$HOME/Downloads"\n' >"$home/.config/user-dirs.dirs"
prefs='{"quillnests:startupWindow":"half","quillnests:themeMode":"dark"}'
printf '%s' "$prefs" >"$home/Documents/Quillnest/settings.json"
asset=$home/Documents/Quillnest/notes/assets/pixel.png
convert -size 7x5 xc:red "png:$asset"
asset_size=$(stat -c %s "$asset")
# One note, whose title Home must draw as text on its card.
card_title='Seeded <b>card</b> & friends'
cat >"$home/Documents/Quillnest/notes/5d0c1f8e-3b7a-4c2e-9f10-6a8b2c4d1e01.md" <<EOF
---
id: 5d0c1f8e-3b7a-4c2e-9f10-6a8b2c4d1e01
title: '$card_title'
subject: ''
tags: []
language: en
font: Inter
favorite: false
wrap: true
preview: false
sidebar: ''
cursor: 0
createdAt: 2026-01-02T03:04:05Z
updatedAt: 2026-01-02T03:04:05Z
---
A note seeded before start.
EOF
echo "top secret" >"$home/secret.txt"
echo "top secret" >"$home/Documents/Quillnest/notes/secret.txt"

results=$tmp/results
env HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
  XDG_CACHE_HOME="$home/.cache" XDG_DATA_DIRS="$home/.local/share:/usr/share" \
  DISPLAY=":$disp" WAYLAND_DISPLAY= WEBKIT_DISABLE_COMPOSITING_MODE=1 NO_AT_BRIDGE=1 \
  QUILLNEST_SELFTEST="$results" QUILLNEST_SELFTEST_ASSET="$asset" \
  QUILLNEST_SELFTEST_OUTSIDE="$home/Documents/Quillnest/notes/secret.txt" \
  timeout 300 "$EXE" >"$tmp/stdout" 2>"$tmp/stderr"
code=$?
[[ $code -eq 0 ]] && ok "app exits cleanly after the checks" || { bad exit "exit code $code"; tail -20 "$tmp/stderr"; }

value() { grep -P "^$1\t" "$results" 2>/dev/null | head -1 | cut -f2-; }
expect() {  # name expected-exact
  local v; v=$(value "$1")
  [[ "$v" == "$2" ]] && ok "$1" || bad "$1" "got '$v', expected '$2'"
}
expect_match() {  # name regex
  local v; v=$(value "$1")
  [[ "$v" =~ $2 ]] && ok "$1" || bad "$1" "got '$v', expected /$2/"
}

expect placement "960 0 960 1040"
expect title "Quillnest"
expect home_cards "$card_title"
expect prefs "$prefs"
expect command "200 false"
expect command_channel '200 application/x-ndjson "{\"ok\":false}\n"'
expect command_get "405"
expect list_unchanged '200 204 true ""'
expect command_no_header "403"
[[ ! -e $home/.config/autostart/quillnest.desktop ]] && ok "refused calls never reach a command" || bad refused "autostart entry was written"
expect_match command_error '^400 "invalid args `enabled` for command `set_autostart`'
expect_match raw_body '^200 "assets/.+\.txt"$'
expect asset "200 image/png $asset_size"
expect asset_img "7x5"
expect asset_range "206 bytes 1-3/$asset_size 504e47"
expect asset_outside "403"
expect asset_traversal "403"
expect_match uri_after_navigation '^quillnest://app/'
expect open_windows "200 200"
expect_match windows '^main win-[0-9a-f]{32} win-[0-9a-f]{32}$'
w=$(value windows); set -- $w
[[ $# -eq 3 && $2 != "$3" ]] && ok "new windows have different labels" || bad labels "'$w'"
expect new_window_maximized "no"
expect new_window_page "Quillnest $prefs"
pdf_path="$home/Downloads/Selftest_ PDF_.pdf"
expect pdf "200 \"$pdf_path\""
if [[ -s $pdf_path ]] && pdftotext "$pdf_path" - 2>/dev/null | grep -q "Quillnest print check"; then
  ok "the PDF holds the page's text"
else
  bad pdf-text "no text read back from $pdf_path"
fi
if [[ -n $(value timeout) ]]; then bad timeout "$(value timeout)"; fi

# With a window manager (openbox) the frame is real: the half-screen window's frame covers
# the right half exactly, and without the "half" preference the main window is maximised.
if command -v openbox >/dev/null; then
  DISPLAY=":$disp" openbox --sm-disable --startup "touch $tmp/wm-ready" >"$tmp/openbox.log" 2>&1 &
  wmpid=$!
  for _ in $(seq 1 150); do [[ -e $tmp/wm-ready ]] && break; sleep 0.2; done
  placement_run() {  # results-file
    env HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
      XDG_CACHE_HOME="$home/.cache" XDG_DATA_DIRS="$home/.local/share:/usr/share" \
      DISPLAY=":$disp" WAYLAND_DISPLAY= WEBKIT_DISABLE_COMPOSITING_MODE=1 NO_AT_BRIDGE=1 \
      QUILLNEST_SELFTEST="$1" QUILLNEST_SELFTEST_MODE=placement \
      timeout 120 "$EXE" >/dev/null 2>>"$tmp/stderr"
  }
  placement_run "$tmp/wm-half"
  results=$tmp/wm-half
  expect placement "960 0 960 1040"
  expect main_maximized "no"
  rm -f "$home/Documents/Quillnest/settings.json"
  placement_run "$tmp/wm-full"
  results=$tmp/wm-full
  expect main_maximized "yes"
  kill "$wmpid" 2>/dev/null; wait "$wmpid" 2>/dev/null
fi

# The editing surface's script-injection corpus in WebKitGTK: the app serves the test page
# (build/e2e-web) in place of its bundle; a note titled "surface-xss-request" makes the page
# run the corpus and save its verdict as the note "surface-xss-result".
web=${QN_E2E_WEB:-$ROOT/build/e2e-web}
if (cd "$ROOT/frontend" && npx vite build -c vite.e2e.config.ts --outDir "$web" --emptyOutDir --logLevel warn) >/dev/null 2>&1 && [[ -f $web/index.html ]]; then
  xhome=$tmp/xss-home
  mkdir -p "$xhome/.config" "$xhome/Documents" "$xhome/Downloads"
  printf 'XDG_DOCUMENTS_DIR="$HOME/Documents"\nXDG_DOWNLOAD_DIR="$HOME/Downloads"\n' >"$xhome/.config/user-dirs.dirs"
  xenv=(HOME="$xhome" XDG_DATA_HOME="$xhome/.local/share" XDG_CONFIG_HOME="$xhome/.config" XDG_CACHE_HOME="$xhome/.cache"
    XDG_DATA_DIRS="$xhome/.local/share:/usr/share" DISPLAY=":$disp" WAYLAND_DISPLAY= WEBKIT_DISABLE_COMPOSITING_MODE=1 NO_AT_BRIDGE=1)
  env "${xenv[@]}" "$EXE" invoke save_note '{"input":{"id":null,"title":"surface-xss-request","subject":"","tags":[],"language":"en","font":"Inter","favorite":false,"wrap":true,"preview":false,"sidebar":"","cursor":0,"body":""}}' >/dev/null 2>&1
  env "${xenv[@]}" QUILLNEST_WEB_ROOT="$web" "$EXE" >/dev/null 2>"$tmp/xss-stderr" &
  apid=$!
  verdict=""
  for _ in $(seq 1 600); do
    verdict=$(grep -rhoE "^xss (ok|FAIL).*" "$xhome/Documents/Quillnest/notes" 2>/dev/null | head -1)
    [[ -n $verdict ]] && break
    kill -0 "$apid" 2>/dev/null || break
    sleep 0.5
  done
  kill "$apid" 2>/dev/null; wait "$apid" 2>/dev/null
  [[ $verdict == "xss ok"* ]] && ok "surface script-injection corpus in WebKitGTK" || bad surface_xss "${verdict:-no verdict}"
else
  bad surface_xss "the test pages did not build"
fi

# The page editor in WebKitGTK: the app (served from the test bundle's desktop.html, which is
# the app's own start-up plus a driver) opens a seeded page from Home, types into it, exports a
# PDF from the page and one from Home's Download menu, and notes what it saw in the note
# "desktop-smoke-result". The note file and the PDFs on disk are the truth.
if [[ -f $web/desktop.html ]]; then
  dweb=$tmp/desktop-web
  cp -r "$web" "$dweb" && cp "$dweb/desktop.html" "$dweb/index.html"
  dhome=$tmp/desktop-home
  mkdir -p "$dhome/.config" "$dhome/Documents" "$dhome/Downloads"
  printf 'XDG_DOCUMENTS_DIR="$HOME/Documents"\nXDG_DOWNLOAD_DIR="$HOME/Downloads"\n' >"$dhome/.config/user-dirs.dirs"
  denv=(HOME="$dhome" XDG_DATA_HOME="$dhome/.local/share" XDG_CONFIG_HOME="$dhome/.config" XDG_CACHE_HOME="$dhome/.cache"
    XDG_DATA_DIRS="$dhome/.local/share:/usr/share" DISPLAY=":$disp" WAYLAND_DISPLAY= WEBKIT_DISABLE_COMPOSITING_MODE=1 NO_AT_BRIDGE=1)
  seeded=$(env "${denv[@]}" "$EXE" invoke save_note '{"input":{"id":null,"title":"Desktop smoke page","subject":"","tags":[],"language":"en","font":"Inter","favorite":false,"wrap":true,"preview":false,"sidebar":"","cursor":0,"body":"Words written before the smoke test."}}' 2>/dev/null |
    grep -oE '"id": ?"[0-9a-f-]{36}"' | head -1 | grep -oE '[0-9a-f-]{36}')
  notes=$dhome/Documents/Quillnest/notes
  env "${denv[@]}" QUILLNEST_WEB_ROOT="$dweb" "$EXE" >/dev/null 2>"$tmp/desktop-stderr" &
  apid=$!
  report=""
  for _ in $(seq 1 480); do
    report=$(grep -l "^status = " "$notes"/*.md 2>/dev/null | head -1)
    [[ -n $report ]] && break
    kill -0 "$apid" 2>/dev/null || break
    sleep 0.5
  done
  kill "$apid" 2>/dev/null; wait "$apid" 2>/dev/null
  seen() { [[ -n $report ]] && grep -m1 "^$1 = " "$report" | sed "s/^$1 = //"; }
  status=$(seen status)
  [[ $status == done ]] && ok "the driven app went through every step" || bad desktop_steps "${status:-no report}"
  if [[ -n $seeded && -f $notes/$seeded.md ]] && grep -q "Words written before the smoke test. typed in WebKitGTK" "$notes/$seeded.md"; then
    ok "typing in the page editor reaches the note file"
  else
    bad desktop_typing "the note file of '$seeded' does not hold the typed words: $(tail -n +16 "$notes/$seeded.md" 2>/dev/null | head -c 300)"
  fi
  pdf_has() {  # name path text…
    local name=$1 path=$2 text; shift 2
    if [[ -z $path || ! -s $path ]]; then bad "$name" "no PDF at '$path'"; return; fi
    text=$(pdftotext "$path" - 2>/dev/null | tr -s ' \n' '  ')
    for want in "$@"; do
      [[ $text == *"$want"* ]] || { bad "$name" "'$want' not read back from $path"; return; }
    done
    ok "$name"
  }
  pdf_has "PDF from the page holds its title and the typed words" "$(seen page_pdf)" "Desktop smoke page" "typed in WebKitGTK"
  pdf_has "PDF from Home holds the page" "$(seen home_pdf)" "Desktop smoke page" "Words written before the smoke test."
else
  bad desktop_editor "the test pages did not build"
fi

echo "$pass passed, $fail failed"
[[ $fail -eq 0 ]]
