#!/usr/bin/env bash
# Sets the machine up, builds and starts Dribbo in a window. Arguments go to
# the game (for example --dev).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Only the program: the tests and benchmarks are the test command's to build.
DRIBBO_BUILD_TARGETS=dribbo "$root/tools/setup.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display to open a window on; render frames instead with: $root/build/dribbo --headless --frames 600 --out frames --audio mix.wav"
  exit 1
fi
exec "$root/build/dribbo" "$@"
