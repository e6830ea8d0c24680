#!/usr/bin/env bash
# Writes the reference rendering of the default consent PDF (50 dpi, grey) that the conformance
# test compares against: tests/conformance/reference/consent_default.png. Run it only when the
# page is meant to look different; look at the image before committing it.
#   tests/conformance/make_reference.sh [build dir, default build]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
cmake --build "$build" -j"${JOBS:-2}" --target cf_tests_conformance
CF_REGENERATE_REFERENCE=1 QT_QPA_PLATFORM=offscreen "$build/tests/cf_tests_conformance" \
  --gtest_filter='PdfConformance.DefaultRenderingMatchesTheReference'
ls -l tests/conformance/reference/consent_default.png
