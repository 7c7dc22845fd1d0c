#!/usr/bin/env bash
# Sets everything up, then starts the editor; an optional file is passed on.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh" "$root/build"
exec "$root/build/src/app/sorikai" "$@"
