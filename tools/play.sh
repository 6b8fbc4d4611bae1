#!/usr/bin/env bash
# Sets the machine up, builds and starts Dribbo in a window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release
if [ ! -x "$root/build/dribbo" ]; then
  echo "play: the game executable is not built yet (see README.md)" >&2
  exit 1
fi
cd "$root" && exec "$root/build/dribbo" "$@"
