#!/usr/bin/env bash
# Runs one Windows program of ours under Wine (see wine-env.sh for the settings).
set -u
source "$(dirname "$0")/wine-env.sh"
wine_prefix_ready
exec wine "$@"
