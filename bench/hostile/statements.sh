# Bank statement files as a bank, a damaged download or an attacker may send
# them: every malformed OFX, CAMT.053 or CSV file is refused with kor's own
# message and stores nothing; texts with SQL metacharacters are stored and
# shown exactly; a file of another account stays out. Sourced by run.sh.

statement_files() {
    local co=$work/statements data=$root/tests/banking/data before bank=Checking
    cp -r "$work/base" "$co"
    "$kor" bank add "$co" --name "$bank" --account "$("$kor" accounts list "$co" | head -1 | cut -f1)" \
        --number 999988 >/dev/null
    "$kor" bank mapping "$co" --bank "$bank" --date-column 1 --date-format yyyy-MM-dd --amount-column 2 \
        --description-column 3 >/dev/null
    before=$(fingerprint statements)
    stored() { [ "$("$kor" bank lines "$co" --bank "$bank" | wc -l)" = "$1" ] && echo ok || echo "lines stored"; }

    head -c 700 "$data/checking-2026-01.ofx" >"$work/cut.ofx"
    verdict "OFX file cut short" "$(outcome refused bank import "$co" --bank "$bank" "$work/cut.ofx")" \
        "$(unchanged statements "$before")"
    sed '/<TRNAMT>1250.75/d' "$data/checking-2026-01.ofx" >"$work/noamount.ofx"
    verdict "OFX transaction without an amount" \
        "$(outcome refused bank import "$co" --bank "$bank" "$work/noamount.ofx")" "$(unchanged statements "$before")"
    head -c 4000 /dev/urandom >"$work/noise.qfx"
    verdict "QFX file of random bytes" "$(outcome refused bank import "$co" --bank "$bank" "$work/noise.qfx")" \
        "$(unchanged statements "$before")"
    sed 's/345.50/345,50/' "$data/giro-2026-01.xml" >"$work/comma.xml"
    verdict "CAMT.053 amount with a decimal comma" \
        "$(outcome refused bank import "$co" --bank "$bank" "$work/comma.xml")" "$(unchanged statements "$before")"
    printf '<?xml version="1.0"?>\n<!DOCTYPE d [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>\n<Document xmlns="urn:iso:std:iso:20022:tech:xsd:camt.053.001.02">&b;</Document>\n' >"$work/entities.xml"
    verdict "CAMT.053 with entity definitions" \
        "$(outcome refused bank import "$co" --bank "$bank" "$work/entities.xml")" "$(unchanged statements "$before")"
    printf 'Date,Amount,Text\n2026-01-05,10.00,ok\n2026-13-45,5.00,bad date\n' >"$work/baddate.csv"
    verdict "CSV line with an impossible date" \
        "$(outcome refused bank import "$co" --bank "$bank" "$work/baddate.csv")" "$(unchanged statements "$before")"
    verdict "statement of another account" \
        "$(outcome refused bank import "$co" --bank "$bank" "$data/card-2026-01.ofx")" "$(unchanged statements "$before")"

    printf 'Date,Amount,Text\n2026-01-05,-10.00,"%s"\n2026-01-06,-1.00,%s\n' "${evil//\"/\"\"}" "$long" >"$work/evil.csv"
    verdict "CSV texts: metacharacters and 10,000 characters" \
        "$(outcome done bank import "$co" --bank "$bank" "$work/evil.csv")" \
        "$(shows "$evil" bank lines "$co" --bank "$bank")" "$(stored 3)" "$(whole "$co")"
    verdict "the same file again adds nothing" \
        "$(outcome done bank import "$co" --bank "$bank" "$work/evil.csv")" "$(stored 3)"

    # Those lines accepted into JVs: texts cut to their fields, the learned
    # rule's pattern too, the company whole; a line number that is not one
    # is refused before anything is opened.
    local open account
    open=$("$kor" bank lines "$co" --bank "$bank" --state unmatched | tail -n +2 | cut -f1 | paste -sd, -)
    account=$("$kor" accounts list "$co" | tail -1 | cut -f1)
    before=$(fingerprint statements)
    verdict "accept: a line number of SQL" \
        "$(outcome refused bank accept "$co" --bank "$bank" --line "1 OR 1=1" --account "$account")" \
        "$(unchanged statements "$before")"
    verdict "accept: hostile texts into JVs and a rule" \
        "$(outcome done bank accept "$co" --bank "$bank" --line "$open" --account "$account")" \
        "$(shows "${evil:0:20}" jv list "$co")" "$(shows "${evil:0:20}" bank rules "$co" --bank "$bank")" \
        "$(whole "$co")"
}
