#!/usr/bin/env bash
# Takes the picture of every level for docs/levels.md: the bot drives each level to the moment
# that shows its lesson, then `quorlex shot` draws it. One portrait picture shows the phone
# held upright.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
quorlex=${QUORLEX:-$here/build/default/quorlex}
out=$here/docs/pictures/levels
mkdir -p "$out"

# Seconds of play before each picture, levels 0 to 20.
moments=(20 14 12 101 92 45 60 44 103 36 30 55 48 84 24 27 62 69 40 62 20)
for level in $(seq 0 20); do
  "$quorlex" shot --scene "Scene$level" --bot --seconds "${moments[$level]}" --screen 960x540 \
    --prefs :memory: --out "$out/Scene$level.png" >/dev/null
done
"$quorlex" shot --scene Scene3 --bot --seconds 25 --screen 540x960 --prefs :memory: \
  --out "$out/Scene3-portrait.png" >/dev/null
echo "wrote $out"
