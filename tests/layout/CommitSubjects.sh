#!/usr/bin/env bash
# Commit subjects fit in 72 characters, so that a one-line log reads whole;
# the why belongs in the body. Every commit after the one where the rule
# began is held to it. A tree without its history (an unpacked source
# archive, a shallow clone that stops earlier) has nothing to check.
# Usage: CommitSubjects.sh REPOSITORY
set -euo pipefail
cd "$1"
since=71f23af
if ! git rev-parse -q --verify "$since^{commit}" >/dev/null 2>&1; then
  echo "commit subjects: no history back to $since here, nothing to check"
  exit 0
fi
long=$(git log --format='%h %s' "$since..HEAD" | awk '{ s = $0; sub(/^[^ ]+ /, "", s); if (length(s) > 72) print }')
if [ -n "$long" ]; then
  echo "commit subjects over 72 characters (shorten them; the why goes in the body):"
  echo "$long"
  exit 1
fi
echo "commit subjects: every one since $since fits in 72 characters"
