#!/usr/bin/env bash
# Installs what is missing, builds, writes the sample record into a demo drive under build/,
# runs the batch front end on it and prints the path of the PDF it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"${JOBS:-2}" --target consentform-export consentform >/dev/null

drive="$PWD/build/demo-drive"
mkdir -p "$drive/FIR"
# Fund; guarantor (with Romanian letters, in UTF-8); date.
printf 'CAR Invatamant Brasov IFN;Ștefan Țăranu-Popescu;01.02.2018\r\n' > "$drive/FIR/N"

CONSENTFORM_DRIVE_C="$drive" build/consentform-export "$@"
