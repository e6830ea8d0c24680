#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing consentform need.
# Idempotent and quiet: it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  zlib1g-dev libjpeg62-turbo-dev libisal-dev libssl-dev
  libfontconfig-dev libfreetype-dev libharfbuzz-dev libfribidi-dev libglib2.0-dev
  fonts-liberation2
  # the fonts that draw letters the form's fonts lack: Arabic, Hebrew and many symbols; Chinese,
  # Japanese and Korean; emoji and other symbols in one colour
  fonts-dejavu-core fonts-wqy-microhei fonts-symbola
  qt6-base-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qpdf poppler-utils mupdf-tools python3-pikepdf nodejs
  openssl libnss3-tools
  icc-profiles-free
  default-jre-headless libpdfbox2-java libactivation-java libjaxb-api-java libcommons-logging-java
  cups printer-driver-cups-pdf libcups2-dev
  clang libclang-rt-14-dev time
  locales
  dpkg-dev file
  # scripts/build-harfbuzz.sh: HarfBuzz's source, and the static archives of what it draws on
  curl xz-utils libpng-dev libbrotli-dev libpcre2-dev
  # scripts/build-isal.sh: ISA-L's source is assembled with nasm
  nasm
  # scripts/bench.sh: the whole-process timer and the cairo + Pango peer it builds
  hyperfine libcairo2-dev libpango1.0-dev
  nodejs
)

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# The tests run parts of the program under a locale with a decimal comma; generated once.
ensure_locale() {
  locale -a 2>/dev/null | grep -qix 'ro_RO\.utf-\?8' && return 0
  echo "generating the locale ro_RO.UTF-8" >&2
  "${sudo_cmd[@]}" localedef -i ro_RO -f UTF-8 ro_RO.UTF-8
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
ensure_locale

# pdf.js, the third reader the protection tests open files with (npm comes with nodejs on some
# systems and as a package of its own on Debian).
ensure_pdfjs() {
  if ! command -v npm >/dev/null; then
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends npm >/dev/null
  fi
  [ -e "$(npm root -g)/pdfjs-dist/legacy/build/pdf.js" ] && return 0
  echo "installing pdfjs-dist 3.11.174 (npm, global)" >&2
  "${sudo_cmd[@]}" npm install -g --omit=optional --no-audit --no-fund pdfjs-dist@3.11.174 >/dev/null
}
ensure_pdfjs

# pdf.js, with which the tests read the structure of tagged files, from npm into a folder of its
# own (npm comes with Debian's nodejs as the package npm, or inside other builds of nodejs).
pdfjs_dir=/usr/local/share/consentform-tests/pdfjs
if [ ! -f "$pdfjs_dir/node_modules/pdfjs-dist/legacy/build/pdf.mjs" ]; then
  if ! command -v npm >/dev/null 2>&1; then
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends npm >/dev/null
  fi
  echo "installing pdfjs-dist into $pdfjs_dir" >&2
  "${sudo_cmd[@]}" mkdir -p "$pdfjs_dir"
  "${sudo_cmd[@]}" npm install --prefix "$pdfjs_dir" --no-audit --no-fund --omit=optional \
    pdfjs-dist@4.10.38 >/dev/null
fi

# HarfBuzz as static archives for the batch front end (scripts/build-harfbuzz.sh). Without them
# (no network, say) the build links the shared libraries and everything works as before, only
# each run of the batch front end starts slower.
scripts_dir=$(dirname "$0")
"$scripts_dir/build-harfbuzz.sh" ||
  echo "warning: HarfBuzz's static archives were not built; the batch front end links it shared" >&2
# ISA-L's deflate as a static archive likewise (scripts/build-isal.sh).
"$scripts_dir/build-isal.sh" ||
  echo "warning: ISA-L's static archive was not built; the batch front end links it shared" >&2
