#!/usr/bin/env bash
# Starts a program in a session of session.sh, in the background.   Usage: run.sh N PROGRAM [ARG...]
d=$1; shift
source /tmp/trial-env-$d
cd "$HOME"
"$@" > "/tmp/prog-$d-$(id -un).log" 2>&1 &
echo $! > "/tmp/prog-$d-$(id -un).pid"
