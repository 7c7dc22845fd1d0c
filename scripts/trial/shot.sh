#!/usr/bin/env bash
# Screenshot of the session's screen into /tmp/shots/full-NAME.png and of the centred main
# window's area into /tmp/shots/NAME.png.   Usage: shot.sh DISPLAY_NUMBER NAME
set -e
source /tmp/trial-env-$1
mkdir -p /tmp/shots
import -window root /tmp/shots/full-$2.png
convert /tmp/shots/full-$2.png -crop 470x290+405+255 +repage /tmp/shots/$2.png
