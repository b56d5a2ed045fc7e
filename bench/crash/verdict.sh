# What an interrupted run of an operation may leave behind, and the check of
# it, shared by the kill trials (run.sh) and the I/O fault trials
# (../iofault/run.sh). Sourced after engine.sh and ops.sh; needs $kor,
# $work and $engine.

call() { # the operation's hook when it has one, else the default
    local hook=$1 op=$2
    shift 2
    if declare -F "${hook}_$op" >/dev/null; then "${hook}_$op" "$@"; else "default_$hook" "$@"; fi
}
default_subject() { echo "$1"; }
default_states() { echo old/new; }
default_after() { :; }
default_skip() { :; }

# Builds OP's starting company (book=<op>_0) and runs OP once whole on a copy
# (<op>_full); sets book, skip_tables, old and new (the data's fingerprints
# before and after) and full_ms (how long the whole run took).
measure() {
    local op=$1 co start
    co=${op//-/_}
    book=${co}_0
    skip_tables=$(call skip "$op")
    "prepare_$op" "$book"
    old=$(fingerprint "$(call subject "$op" "$book")")
    if exists "$book"; then clone "$book" "${co}_full"; fi
    start=$(date +%s%N)
    "act_$op" "${co}_full" >/dev/null || { echo "$op: a whole run failed" >&2; exit 1; }
    full_ms=$(( ($(date +%s%N) - start) / 1000000 ))
    new=$(fingerprint "$(call subject "$op" "${co}_full")")
}

# Drops the companies measure made for OP.
forget() {
    local co=${1//-/_}
    drop "${co}_0"
    drop "${co}_full"
}

# The check after OP on company CO was cut short (killed, or failed by the
# disk): kor check and kor audit verify hold, the data is all as before or
# all as after (or as the operation's own check allows). Prints old, new or
# between; or prints what is wrong and fails.
judge() {
    local op=$1 co=$2 subject now out
    subject=$(call subject "$op" "$co")
    now=$(fingerprint "$subject")
    if [ "$now" != none ]; then
        out=$(korat "$subject" check 2>&1) && [ "$out" = ok ] || { echo "kor check: $(head -3 <<<"$out")"; return 1; }
        out=$(korat "$subject" "audit verify" 2>&1) || { echo "kor audit verify: $(head -3 <<<"$out")"; return 1; }
    fi
    if [ "$(call states "$op")" = old/new ] && [ "$now" != "$old" ] && [ "$now" != "$new" ]; then
        echo "the data is neither as before nor as after"
        return 1
    fi
    call after "$op" "$co" || return 1
    if [ "$now" = "$old" ]; then echo old; elif [ "$now" = "$new" ]; then echo new; else echo between; fi
}
