#!/usr/bin/env bash
# Every arrow points down: each folder of src/ may include only the folders
# below it (and a model folder never a ui/ folder). A sub-folder named in the
# table (reports/engine) is a layer of its own; any other sub-folder belongs
# to the folder above it. The table below is also
# held against the CMake link graph, so that the two cannot drift: a library
# links only what its folder may include, and every folder it may include is
# linked, directly or through another library. A shared library (one a
# program loads on demand behind a seam) links no kor library at all: it
# takes only the plain, inline types of the folders it may include, so a
# folder of shared libraries alone is not held to the second rule.
# Usage: Layers.sh SRC_DIR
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
  [ledger]="common database session accounts ledger"
  [statements]="common database session statements"
  [reports/engine]="common database reports/engine"
  [reports]="common database session accounts ledger statements reports/engine reports"
  [audit]="common database session reports/engine audit"
  [cli]="common database session companydata shell accounts journal ledger statements reports/engine reports audit
         banking glance cli"
  [banking]="common database session accounts journal reports/engine banking"
  [glance]="common database session reports/engine glance"
  [glance/ui/charts]="common reports/engine glance glance/ui/charts"
  [app]="common database session widgets companydata shell accounts journal ledger statements reports audit banking
         glance app companydata/ui shell/ui accounts/ui journal/ui ledger/ui statements/ui reports/ui audit/ui
         banking/ui glance/ui"
)
# What a ui/ folder may add: the shared widgets and the windows below it.
declare -A ui=(
  [companydata]="widgets companydata/ui"
  [shell]="widgets companydata/ui shell/ui"
  [accounts]="widgets reports reports/ui accounts/ui"
  [journal]="widgets reports reports/ui accounts/ui journal/ui"
  [ledger]="widgets reports reports/ui accounts/ui ledger/ui"
  [statements]="widgets reports reports/ui accounts/ui statements/ui"
  [reports/engine]="session widgets reports/engine/ui"
  [reports]="widgets reports/engine/ui reports/ui"
  [audit]="widgets reports/engine/ui audit/ui"
  [banking]="widgets accounts/ui reports/engine/ui banking/ui"
  [glance]="widgets glance/ui/charts glance/ui"
)
bad=0
fail() { echo "$*"; bad=1; }

# What folder (or area/ui) may use: the model table plus, for a ui/ folder, its additions.
may_use() {
  local f=$1
  # shellcheck disable=SC2086 # the word splitting flattens the table's line breaks
  if [[ $f == */ui ]]; then echo ${allowed[${f%/ui}]} ${ui[${f%/ui}]:-}; else echo ${allowed[$f]}; fi
}

# Every folder of src/ holding code is in the table.
while IFS= read -r dir; do
  area=${dir%%/*}
  [[ -v allowed[$area] ]] || fail "src/$area is not in the layer table of tests/layout/Layers.sh"
  [[ $dir != */ui && $dir != */ui/* ]] || [[ -v ui[$area] ]] || [[ $area == app ]] \
    || fail "src/$area/ui is not in the layer table of tests/layout/Layers.sh"
done < <(find . -mindepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) -printf '%h\n' | sed 's#^\./##' | sort -u)

# The layer a folder of src/ belongs to: the longest folder, or folder/ui,
# that the table names.
layer_of() {
  local d=$1
  while :; do
    if [[ $d == */ui ]]; then
      [[ -v ui[${d%/ui}] ]] && { echo "$d"; return; }
    elif [[ -v allowed[$d] ]]; then
      echo "$d"; return
    fi
    [[ $d == */* ]] || { echo "$d"; return; }
    d=${d%/*}
  done
}

declare -A files_of
while IFS= read -r f; do
  layer=$(layer_of "$(dirname "$f")")
  files_of[$layer]+="$f "
done < <(find . -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's#^\./##')
for layer in "${!files_of[@]}"; do
  uses=" $(may_use "$layer") "
  for f in ${files_of[$layer]}; do
    while IFS= read -r inc; do
      top=$(layer_of "$(dirname "$inc")")
      [[ $uses == *" $top "* ]] || fail "$f includes \"$inc\": $layer may not depend on $top"
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z]*\/[^"]*\)".*/\1/p' "$f")
  done
done

# The table has no cycle: no folder may use a folder that may use it back.
for a in "${!allowed[@]}" $(for k in "${!ui[@]}"; do echo "$k/ui"; done); do
  for b in $(may_use "$a"); do
    [ "$a" != "$b" ] || continue
    [[ -v allowed[${b%/ui}] ]] || continue
    [[ " $(may_use "$b") " != *" $a "* ]] || fail "$a and $b may use each other: a cycle in the layer table"
  done
done

# The CMake link graph: the folder of each kor_* target, and its direct links.
declare -A folder_of links shared
while IFS= read -r cm; do
  dir=$(dirname "$cm" | sed 's#^\./##')
  folder=$(layer_of "$dir")
  # One statement per line, continuation lines joined.
  while IFS= read -r stmt; do
    case $stmt in
      add_library\(*|add_executable\(*|kor_model_library\(*|kor_ui_library\(*)
        t=${stmt#*(}; t=${t%%[ )]*}; folder_of[$t]=$folder
        [[ $stmt != add_library\(*\ SHARED* ]] || shared[$t]=1 ;;
      target_link_libraries\(*)
        t=${stmt#*(}; t=${t%%[ )]*}
        links[$t]="${links[$t]:-} $(grep -o 'kor[a-z_]*' <<<"${stmt#*(*[ ]}" | tr '\n' ' ' || true)" ;;
    esac
  done < <(sed 's/#.*//' "$cm" | awk '{ line = line $0 " " } /\)/ { print line; line = "" }' | sed 's/^[[:space:]]*//')
done < <(find . -name CMakeLists.txt)

# reach[t]: the folders a target reaches through every link it has, computed
# once per target; a target met again while its own walk is under way closes
# a link cycle.
declare -A reach state
walk() {
  local t=$1 l out=""
  state[$t]=open
  for l in ${links[$t]:-}; do
    [[ -v folder_of[$l] ]] || continue
    case ${state[$l]:-} in
      open) fail "$t links $l, which links back to $t: a cycle in the CMake link graph" ;;
      done) ;;
      *) walk "$l" ;;
    esac
    out+=" ${folder_of[$l]} ${reach[$l]:-}"
  done
  reach[$t]=$(tr ' ' '\n' <<<"$out" | sort -u | tr '\n' ' ')
  state[$t]=done
}
for t in "${!folder_of[@]}"; do [[ -v state[$t] ]] || walk "$t"; done
for t in "${!folder_of[@]}"; do
  f=${folder_of[$t]}
  uses=" $(may_use "$f") "
  for l in ${links[$t]:-}; do
    [[ -v folder_of[$l] ]] || fail "$t links $l, which no CMakeLists.txt under src/ defines"
    [[ -v folder_of[$l] ]] || continue
    [[ $uses == *" ${folder_of[$l]} "* ]] || fail "$t links $l: $f may not depend on ${folder_of[$l]}"
    [[ ! -v shared[$t] ]] || fail "$t is a shared library loaded on demand, yet links $l"
  done
done
# Each folder's libraries, together, reach every folder it may include.
for f in $(printf '%s\n' "${folder_of[@]}" | sort -u); do
  got=" $f " static=0
  for t in "${!folder_of[@]}"; do
    [ "${folder_of[$t]}" = "$f" ] || continue
    got+=" $t ${reach[$t]} "
    [[ -v shared[$t] ]] || static=1
  done
  ((static)) || continue
  for u in $(may_use "$f"); do
    [[ $got == *" $u "* ]] || fail "$f may include $u, but no library of $f links one of $u"
  done
done
exit $bad
