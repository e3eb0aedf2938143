#!/usr/bin/env bash
# The text files KAV ships with (help, templates, bands, sample log, manual) still have
# the layouts the program reads, and the manuals describe every option the built
# programs list in their --help.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
KAV_BIN=$1 RXSIM_BIN=$2/kav-rxsim python3 "$here/../../scripts/check_data.py"
