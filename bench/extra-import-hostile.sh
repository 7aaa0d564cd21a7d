#!/usr/bin/env bash
# Peak memory of the importer on each hostile file (frontend/src/import/hostile.test.ts): each
# case runs alone in a fresh test process, which records the most memory it held (its peak
# resident set, the test runner included) and how long the case took to end with its message.
# Prints BENCH rows; the runner's own peak before any case is in each row's note.
set -uo pipefail
cd "$(dirname "$0")/../frontend" || exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SUITE=src/import/hostile.test.ts

if ! npx vitest list "$SUITE" --json="$work/list.json" >/dev/null 2>&1 || [[ ! -s $work/list.json ]]; then
  echo 'BENCH {"workload": "import: hostile files, peak memory", "ours": null, "anchor": null, "unit": "MB", "target": "≤ 500 MB", "limit": {"max": 500}, "error": "the hostile-file cases could not be listed"}'
  exit 0
fi
node -e 'for (const t of JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"))) console.log(t.name.split(" > ").pop())' "$work/list.json" >"$work/names"

while IFS= read -r name; do
  pattern=$(printf '%s' "$name" | sed 's/[][\.*^$?+(){}|/]/\\&/g')
  out="$work/case-$RANDOM$RANDOM"
  HOSTILE_PEAK_OUT="$out" npx vitest run "$SUITE" --pool forks -t "${pattern}\$" >"$out.log" 2>&1
  code=$?
  NAME="$name" CODE="$code" node -e '
    const fs = require("fs");
    const lines = fs.existsSync(process.argv[1]) ? fs.readFileSync(process.argv[1], "utf8").trim().split("\n").map((l) => JSON.parse(l)) : [];
    const base = lines.find((l) => l.name === "");
    const ran = lines.filter((l) => l.name === process.env.NAME);
    const workload = `import: hostile file, peak memory: ${process.env.NAME}`;
    const row = { workload, ours: null, anchor: null, unit: "MB", target: "≤ 500 MB", limit: { max: 500 } };
    if (ran.length !== 1) row.error = "the case did not run alone";
    else if (process.env.CODE !== "0") row.error = "the case failed";
    else {
      row.ours = Math.round(ran[0].peakMB);
      row.note = `ended in ${Math.round(ran[0].ms)} ms; the test process alone: ${Math.round(base?.peakMB ?? 0)} MB`;
    }
    console.log("BENCH " + JSON.stringify(row));
  ' "$out"
done <"$work/names"
