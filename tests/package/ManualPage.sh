#!/usr/bin/env bash
# The manual page kor(1) documents exactly the commands `kor --help` lists
# (a command is its first word, and its second when that is a lower-case
# word: "post", "report trial-balance").
# Usage: ManualPage.sh KOR_EXECUTABLE KOR_1
set -euo pipefail
commands() { sed -n "s/^$1\([a-z][a-z-]*\)\( [a-z][a-z-]*\)\{0,1\}\([ ].*\)\{0,1\}$/\1\2/p" | sort -u; }
help_cmds=$("$1" --help | commands '  ')
man_cmds=$(sed 's/\\-/-/g' "$2" | commands '\.B kor ')
if [ "$help_cmds" != "$man_cmds" ]; then
  echo "kor --help (<) and kor(1) (>) list different commands:" >&2
  diff <(echo "$help_cmds") <(echo "$man_cmds") >&2 || true
  exit 1
fi
