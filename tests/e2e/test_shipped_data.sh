#!/usr/bin/env bash
# The text files KAV ships with (help, templates, bands, sample log, manual) still have
# the layouts the program reads.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
python3 "$here/../../scripts/check_data.py"
