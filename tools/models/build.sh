#!/usr/bin/env bash
# Regenerates every model under assets/models/ from its script in assets/models/src/, headless,
# and the ground textures under assets/textures/ (tools/models/textures.py).
#   tools/models/build.sh            every model and texture
#   tools/models/build.sh hook ship  only those models
# Installs Blender, numpy (the glTF exporter needs it) and PIL when run as root and they are missing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

need=()
command -v blender >/dev/null 2>&1 || need+=(blender)
/usr/bin/python3 -c "import numpy" >/dev/null 2>&1 || need+=(python3-numpy)
/usr/bin/python3 -c "import PIL" >/dev/null 2>&1 || need+=(python3-pil)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=600 --no-install-recommends "${need[@]}"
  else
    echo "models: missing ${need[*]}; run: sudo apt-get install -y ${need[*]}" >&2
    exit 1
  fi
fi

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in "$root"/assets/models/src/*.py; do names+=("$(basename "$f" .py)"); done
  /usr/bin/python3 "$root/tools/models/textures.py"
fi
for n in "${names[@]}"; do
  src="$root/assets/models/src/$n.py"
  out="$root/assets/models/$n.glb"
  [ -f "$src" ] || { echo "models: no script $src" >&2; exit 1; }
  # --factory-startup: no user add-ons or preferences; the script builds everything from code.
  if ! blender -b --factory-startup --python-exit-code 1 --python "$src" -- "$out" >"/tmp/rc-model-$n.log" 2>&1; then
    tail -20 "/tmp/rc-model-$n.log" >&2
    echo "models: $n failed (log /tmp/rc-model-$n.log)" >&2
    exit 1
  fi
  grep "^rcmodel:" "/tmp/rc-model-$n.log" || true
done
