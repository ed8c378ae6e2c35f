#!/usr/bin/env bash
# Runs one end-to-end script on its own virtual X display. Fails (never skips) without Xvfb.
set -euo pipefail
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing: install xvfb" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is missing" >&2; exit 1; }
exec xvfb-run -a -s '-screen 0 1280x1024x24' bash "$1"
