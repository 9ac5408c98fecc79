#!/bin/sh
# Renders one headless screenshot of each level in play and one of the Demo scene into
# assets/screens/ (level_1.png .. level_10.png, demo.png), the pictures of the README's table.
#   tools/level_screens.sh [path/to/rebuild-city]      (default: build/dev/app/rebuild-city)
# Each level is stored in a scratch store, its briefing is closed and its machine driven ahead
# for a moment; level 1 is shot after its opening cutscene.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-"$root/build/dev/app/rebuild-city"}
out="$root/assets/screens"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/play.yaml" <<'SCRIPT'
actions:
  - {at: 0.3, call: btnCloseBriefing, type: MissionUI, object: /GameManager}
  - {at: 0.5, axis: Vertical, value: 1, for: 1.5}
SCRIPT
size="--set window.width=960 --set window.height=540"
for level in 1 2 3 4 5 6 7 8 9 10; do
  at=4
  [ "$level" = 1 ] && at=25
  "$game" prefs set level "$level" --prefs "$tmp/p$level.sqlite" >/dev/null
  "$game" --headless $size --scene GamePlay --prefs "$tmp/p$level.sqlite" --script "$tmp/play.yaml" \
    --screenshot "$at:$out/level_$level.png" --seconds "$at.1" >/dev/null 2>&1 &
  # three at a time: the software renderer uses every core
  [ $((level % 3)) = 0 ] && wait
done
"$game" --headless $size --scene Demo --prefs "$tmp/demo.sqlite" --screenshot "5:$out/demo.png" --seconds 5.1 >/dev/null 2>&1
wait
echo "written: $out/level_1.png .. level_10.png, demo.png"
