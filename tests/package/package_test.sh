#!/usr/bin/env bash
# Builds the Debian package, checks what it holds, installs it with apt-get,
# runs the installed programs and removes the package again. Needs root.
# Usage: package_test.sh [build-dir [build-type]] (as scripts/package).
set -euo pipefail
cd "$(dirname "$0")/../.."
# As README tells a user to run it: its own executable bit, not through bash.
deb=$(scripts/package "$@" | tail -n 1)
echo "package: $deb"
fail() { echo "package: $*" >&2; exit 1; }

contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#')
for f in /usr/bin/korgl /usr/bin/kor /usr/share/kor-general-ledger/help/index.html \
         /usr/share/applications/kor-general-ledger.desktop \
         /usr/share/icons/hicolor/scalable/apps/kor-general-ledger.svg \
         /usr/share/icons/hicolor/256x256/apps/kor-general-ledger.png \
         /usr/share/man/man1/kor.1.gz /usr/share/man/man1/korgl.1.gz \
         /usr/share/bash-completion/completions/kor /usr/share/doc/kor-general-ledger/copyright; do
  grep -qx "$f" <<<"$contents" || fail "missing $f"
done
if grep -E 'build|/tests?/|\.o$|\.a$|CMake' <<<"$contents"; then fail "build files in the package"; fi

desktop-file-validate packaging/kor-general-ledger.desktop
lintian_out=$(lintian --no-tag-display-limit "$deb" 2>&1 || true)
if grep -q '^E:' <<<"$lintian_out"; then echo "$lintian_out" >&2; fail "lintian errors"; fi
grep '^W:' <<<"$lintian_out" || true

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq -o DPkg::Lock::Timeout=300 "$deb" >/tmp/kor-package-install.log 2>&1 \
  || { tail -20 /tmp/kor-package-install.log; fail "apt-get install failed"; }
trap 'apt-get remove -y -qq kor-general-ledger >/dev/null 2>&1 || true' EXIT

work=$(mktemp -d)
[ "$(/usr/bin/kor --version)" = "$(sed -n 's/^project(Kor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" ] \
  || fail "kor --version does not print the project's version"
/usr/bin/kor sample "$work/sample" >/dev/null
[ "$(/usr/bin/kor check "$work/sample")" = ok ] || fail "kor check on the sample is not ok"
# The installed kor finds the libraries it loads only to draw: pages, charts.
/usr/bin/kor report accounts "$work/sample" --out "$work/accounts.pdf" >/dev/null \
  || fail "the installed kor cannot write a report's PDF"
/usr/bin/kor chart "$work/sample" --kind expenses --out "$work/expenses.png" >/dev/null \
  || fail "the installed kor cannot draw a chart"
head -c 4 "$work/expenses.png" | grep -q PNG || fail "the installed kor's chart is no PNG"

# The installed korgl shows its Welcome window in a fresh program folder.
export KOR_HOME=$work/home XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p "$KOR_HOME" && mkdir -p -m 700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s '-screen 0 1024x768x24' bash -c '
  /usr/bin/korgl & pid=$!
  for i in $(seq 1 40); do
    xwininfo -root -tree 2>/dev/null | grep -q "Welcome to Kor General Ledger" && { kill $pid; exit 0; }
    sleep 0.5
  done
  kill $pid; exit 1' || fail "the installed korgl did not show its Welcome window"

rm -rf "$work"
echo "package: ok"
