#!/usr/bin/env bash
# Every arrow points down: each folder of src/ may include only the folders
# below it (and a model folder never a ui/ folder). Usage: Layers.sh SRC_DIR
set -euo pipefail
cd "$1"
declare -A allowed=(
  [common]="common"
  [database]="common database"
  [session]="common database session"
  [widgets]="common database session widgets"
  [companydata]="common database session companydata"
  [shell]="common database session companydata shell"
  [accounts]="common database session accounts"
  [journal]="common database session accounts journal"
  [ledger]="common database session accounts journal ledger"
  [statements]="common database session accounts statements"
  [reports]="common database session accounts journal ledger statements reports"
  [banking]="common database session banking"
)
# What a ui/ folder may add: the shared widgets and the windows below it.
declare -A ui=(
  [companydata]="widgets companydata/ui"
  [shell]="widgets companydata/ui shell/ui"
  [accounts]="widgets reports reports/ui accounts/ui"
  [journal]="widgets reports reports/ui accounts/ui journal/ui"
  [ledger]="widgets reports reports/ui accounts/ui journal/ui ledger/ui"
  [statements]="widgets reports reports/ui accounts/ui statements/ui"
  [reports]="widgets reports/ui"
  [banking]="widgets banking/ui"
)
bad=0
check() { # folder, allowed list, files...
  local folder=$1 list=$2; shift 2
  local f inc top
  for f in "$@"; do
    while IFS= read -r inc; do
      top=${inc%%/*}
      [[ $inc == */ui/* ]] && top=${inc%/*}
      if [[ " $list " != *" $top "* ]]; then
        echo "$f includes \"$inc\": $folder may not depend on $top"
        bad=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z]*\/[^"]*\)".*/\1/p' "$f")
  done
}
for area in "${!allowed[@]}"; do
  [ -d "$area" ] || continue
  mapfile -t models < <(find "$area" -path "$area/ui" -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print)
  check "$area" "${allowed[$area]}" "${models[@]}"
  if [ -d "$area/ui" ]; then
    mapfile -t windows < <(find "$area/ui" -type f \( -name '*.h' -o -name '*.cpp' \))
    check "$area/ui" "${allowed[$area]} ${ui[$area]:-}" "${windows[@]}"
  fi
done
exit $bad
