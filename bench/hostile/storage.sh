# A company folder that cannot be written and a disk that fills up: a clear
# error, and the company as it was. Both need root for a mount of their own
# (a root process writes past file permissions); otherwise the first uses
# permissions and the second is skipped with a word. Sourced by run.sh.

# A small tmpfs at DIR of SIZE; fails when it cannot be had.
small_mount() {
    mkdir -p "$1"
    mount -t tmpfs -o size="$2" kor-hostile "$1" 2>/dev/null || return 1
    mounts+=("$1")
}

read_only_folder() {
    local mnt=$work/ro co fp jvs=$work/ro-jvs.csv
    write_jvs "$jvs" 50 2004 $("$kor" accounts list "$work/base" | cut -f1)
    if [ "$(id -u)" -eq 0 ]; then
        small_mount "$mnt" 64m || { verdict "read-only company folder" "no tmpfs mount here"; return; }
        cp -r "$work/base" "$mnt/co"
        "$kor" jv import "$mnt/co" "$jvs" >/dev/null
        mount -o remount,ro "$mnt"
    else
        mkdir -p "$mnt"
        cp -r "$work/base" "$mnt/co"
        "$kor" jv import "$mnt/co" "$jvs" >/dev/null
        chmod -R a-w "$mnt/co"
    fi
    co=$mnt/co
    fp=$(fingerprint ro/co)
    verdict "read-only folder: post" "$(outcome refused post "$co")" "$(unchanged ro/co "$fp")"
    verdict "read-only folder: jv import" "$(outcome refused jv import "$co" "$jvs")" "$(unchanged ro/co "$fp")"
    verdict "read-only folder: pack" "$(outcome refused pack "$co")" "$(unchanged ro/co "$fp")"
    verdict "read-only folder: reading the lists" "$(outcome either jv list "$co")" "$(outcome either check "$co")"
    [ "$(id -u)" -eq 0 ] || chmod -R u+w "$mnt/co"
}

full_disk() {
    local mnt=$work/full co fp size big=$work/full-jvs.csv
    if [ "$(id -u)" -ne 0 ]; then
        echo "full disk: skipped (a size-limited mount needs root)"
        return
    fi
    size=$(du -sk "$work/base" | cut -f1)
    small_mount "$mnt" "$((size + 400))k" || { echo "full disk: skipped (no tmpfs mount here)"; return; }
    cp -r "$work/base" "$mnt/co"
    co=$mnt/co
    write_jvs "$big" 20000 2004 $("$kor" accounts list "$co" | cut -f1)
    fp=$(fingerprint full/co)
    verdict "full disk: jv import" "$(outcome refused jv import "$co" "$big")" "$(unchanged full/co "$fp")" "$(whole "$co")"
    verdict "full disk: backup" "$(outcome refused backup "$co" --to "$mnt/saved")" "$(unchanged full/co "$fp")"
    verdict "full disk: sample" "$(outcome refused sample "$mnt/sample")" \
        "$([ ! -e "$mnt/sample/company.DAT" ] || "$kor" check "$mnt/sample" >/dev/null 2>&1 && echo ok ||
            echo "a broken company was left")"
}
