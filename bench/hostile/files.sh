# Files at names the user gives: an export or report onto a company's own
# files (by name, through a folder link, through a link to the file), a
# planted OUT.part symlink, a backup into a link to the company folder,
# imports from a FIFO and in Latin-1, Latin-1 arguments. A refusal must
# leave the company as it was. Sourced by run.sh.

files_and_paths() {
    local dir=$work/files co fp lck latin=$work/files/latin1.csv fifo=$work/files/pipe.csv cafe
    mkdir -p "$dir"
    co=$dir/co
    cp -r "$work/base" "$co"
    fp=$(fingerprint files/co)
    lck=$(md5sum <"$co/company.LCK")
    same() { [ "$(fingerprint files/co)" = "$fp" ] && [ "$(md5sum <"$co/company.LCK")" = "$lck" ] &&
        echo ok || echo "the company's files changed"; }
    ln -s "$co" "$dir/alias"
    ln -s "$co/company.DAT" "$dir/tb.pdf"
    verdict "export onto company.DAT" "$(outcome refused totals "$co" --export "$co/company.DAT")" "$(same)"
    verdict "export onto company.LCK via a folder link" \
        "$(outcome refused history "$co" --export "$dir/alias/company.LCK")" "$(same)"
    verdict "report through a link to company.DAT" \
        "$(outcome refused report accounts "$co" --out "$dir/tb.pdf")" "$(same)"
    echo keep >"$dir/victim"
    ln -s "$dir/victim" "$dir/out.pdf.part"
    verdict "planted OUT.part symlink" "$(outcome done report accounts "$co" --out "$dir/out.pdf")" \
        "$([ "$(cat "$dir/victim")" = keep ] && echo ok || echo "the link's target was written")"
    verdict "backup into a link to the company folder" \
        "$(outcome refused backup "$co" --to "$dir/alias")" "$(same)" "$(whole "$co")"
    mkfifo "$fifo"
    verdict "jv import from a FIFO" "$(outcome refused jv import "$co" "$fifo")" "$(same)"
    verdict "statement import from a FIFO" "$(outcome refused statement import "$co" "$fifo")" "$(same)"
    printf 'GLAccount,AccountName,AccountType\n9100,Caf\351,5\n' >"$latin"
    verdict "Latin-1 chart import" "$(outcome refused accounts import "$co" "$latin")" "$(same)"
    verdict "Latin-1 company name" "$(outcome refused company set "$co" --name "$(printf 'Caf\351')")" "$(same)"
    cafe=$dir/$(printf 'caf\351')
    verdict "Latin-1 folder name" "$(outcome done create "$cafe")" \
        "$([ -e "$cafe/company.DAT" ] && [ ! -e "$dir/caf$(printf '\357\277\275')" ] && echo ok ||
            echo "another folder was made")"
}
