#!/bin/sh
# Renders one headless screenshot of each level in play and one of the Demo scene into
# assets/screens/ (level_1.png .. level_10.png, demo.png), the pictures of the README's table.
#   tools/level_screens.sh [path/to/rebuild-city]      (default: build/dev/app/rebuild-city)
# Each level is started from the level list and played by its autopilot script
# (tests/e2e/levels/level_N.yaml) up to a moment of its mission: the shot is taken there, the
# run ends. A headless run draws only the frames a picture is taken of: a few seconds in all.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-"$root/build/dev/app/rebuild-city"}
out="$root/assets/screens"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
size="--set window.width=960 --set window.height=540"
# level:seconds — when the machine is at work (level 1 after its opening cutscene)
n=0
for shot in 1:45 2:50 3:22 4:55 5:12 6:45 7:38 8:48 9:8 10:14; do
  level=${shot%%:*}
  at=${shot#*:}
  "$game" prefs set levelUnlock 10 --prefs "$tmp/p$level.sqlite" >/dev/null
  "$game" --headless $size --scene LevelSelection --prefs "$tmp/p$level.sqlite" \
    --script "$root/tests/e2e/levels/level_$level.yaml" \
    --screenshot "$at:$out/level_$level.png" --seconds "$at.1" >/dev/null 2>&1 &
  # three at a time: the software renderer uses every core
  n=$((n + 1))
  [ $((n % 3)) = 0 ] && wait
done
"$game" --headless $size --scene Demo --prefs "$tmp/demo.sqlite" --screenshot "5:$out/demo.png" --seconds 5.1 >/dev/null 2>&1
wait
echo "written: $out/level_1.png .. level_10.png, demo.png"
