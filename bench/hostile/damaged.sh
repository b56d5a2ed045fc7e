# Damaged company.DAT files: opening gives a clear error or the repair path
# (pack), never a crash; what pack says it mended then checks whole.
# Sourced by run.sh.

# Writes COUNT bytes of 0xFF at OFFSET.
flip() { head -c "$3" /dev/zero | tr '\0' '\377' | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }

damage() {
    local kind=$1 file=$2 size
    size=$(stat -c %s "$file")
    case $kind in
    zero-length) : >"$file" ;;
    truncated-half) truncate -s $((size / 2)) "$file" ;;
    truncated-tail) truncate -s $((size - size / 8)) "$file" ;;
    truncated-header) truncate -s 50 "$file" ;;
    flipped-header) flip "$file" 16 8 ;;
    flipped-schema-page) flip "$file" 100 200 ;;
    flipped-data-page) flip "$file" $((size / 3)) 4096 ;;
    flipped-last-page) flip "$file" $((size - 4096)) 4096 ;;
    other-program) rm "$file" && sqlite3 "$file" "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT); INSERT INTO notes(text) VALUES ('x')" ;;
    plain-text) echo "not a database" >"$file" ;;
    folder-in-its-place) rm "$file" && mkdir "$file" ;;
    esac
}

sound() { # the data file itself checks whole (the ledger's sums aside)
    "$kor" check "$1" --full 2>&1 | grep -q '^damaged' && echo "still damaged after pack" || echo ok
}

damaged_files() {
    local kind co check list pack after post
    for kind in zero-length truncated-half truncated-tail truncated-header flipped-header flipped-schema-page \
        flipped-data-page flipped-last-page other-program plain-text folder-in-its-place; do
        co=$work/damaged-$kind
        cp -r "$work/base" "$co"
        damage "$kind" "$co/company.DAT"
        check=$(outcome refused check "$co" --full)
        list=$(outcome either jv list "$co")
        post=$(outcome either post "$co")
        pack=$(outcome either pack "$co")
        after=ok
        # When pack reports success the company must be whole afterwards.
        if [ "$pack" = ok ] && grep -q '^Packed' "$work/last.out"; then
            note="pack mended it: $(grep -m1 '^Repaired' "$work/last.out" || echo 'nothing to repair')"
            # Records in a destroyed page are gone, and pack says how many (or
            # that it cannot tell); the data file must be sound all the same.
            if grep -Eq '([1-9][0-9]*|an unknown number of records) lost' "$work/last.out"; then
                after=$(sound "$co")
            else
                after=$(whole "$co")
            fi
        else
            note="pack: $(head -1 "$work/last.out")"
        fi
        verdict "damaged company.DAT: $kind" "$check" "$list" "$post" "$pack" "$after"
    done
}
