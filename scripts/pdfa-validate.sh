#!/usr/bin/env bash
# Validates PDF files as PDF/A-1b with Apache PDFBox Preflight (Debian's libpdfbox2-java).
# usage: scripts/pdfa-validate.sh FILE...
# Prints Preflight's verdict for each file, and the numbered clauses that fail; exits 0 only
# when every file "is a valid PDF/A-1b file", 1 when one is not, 3 when the validator is missing.
# All files go through one Java start.
set -uo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 FILE..." >&2
  exit 2
fi

jars=(
  /usr/share/java/preflight.jar /usr/share/java/pdfbox2.jar /usr/share/java/fontbox2.jar
  /usr/share/java/xmpbox.jar /usr/share/java/commons-logging.jar
  /usr/share/java/javax.activation.jar /usr/share/java/jaxb-api.jar
)
missing=()
command -v java >/dev/null 2>&1 || missing+=(java)
for jar in "${jars[@]}"; do
  [ -f "$jar" ] || missing+=("$jar")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "$0: the PDF/A validator is missing (${missing[*]}); install default-jre-headless" \
       "libpdfbox2-java libactivation-java libjaxb-api-java libcommons-logging-java" \
       "(scripts/install-deps.sh does)" >&2
  exit 3
fi

status=0
list=$(mktemp)
trap 'rm -f "$list"' EXIT
for file in "$@"; do
  if [ ! -f "$file" ]; then
    echo "The file $file does not exist" >&2
    status=1
    continue
  fi
  realpath "$file" >>"$list"
done

classpath=$(IFS=:; echo "${jars[*]}")
# "group LIST" validates every file named in LIST; the verdict names each by its base name.
# PDFBox's own notes (its font cache) go to standard error.
output=$(java -Djava.awt.headless=true -cp "$classpath" \
              org.apache.pdfbox.preflight.Validator_A1b group "$list")
echo "$output"

for file in "$@"; do
  [ -f "$file" ] || continue
  name=$(basename -- "$file")
  if ! grep -qxF "The file $name is a valid PDF/A-1b file" <<<"$output"; then
    grep -qF "The file $name " <<<"$output" ||
      echo "The file $name has no verdict from the validator" >&2
    status=1
  fi
done
exit $status
