# SQL metacharacters and 10,000-character strings in the text fields and
# filters of the command line: stored and shown exactly (or cut to their
# field, or refused with a message), never read as SQL. Sourced by run.sh.

# Within the shortest field they go into (user names: 30 characters).
evil="O'Neil\"; DROP TABLE JV;--%_\\"
short="O'N\";--%_\\" # sub-account names: 12
long=$(head -c 10000 /dev/zero | tr '\0' 'W')

# shows TEXT COMMAND...: ok when the command's output holds TEXT.
shows() {
    local text=$1 out
    shift
    out=$("$kor" "$@" 2>&1) || true
    grep -qF -- "$text" <<<"$out" && echo ok || echo "'$text' not shown by kor $1"
}

text_fields() {
    local co=$work/text csv=$work/text.csv first
    cp -r "$work/base" "$co"
    verdict "company name with SQL metacharacters" \
        "$(outcome done company set "$co" --name "$evil")" "$(shows "$evil" company show "$co")"
    verdict "company name of 10,000 characters" "$(outcome either company set "$co" --name "$long")"
    verdict "address of 10,000 characters" "$(outcome either new "$work/text2" --name N --address "$long")"

    printf 'GLAccount,AccountName,AccountType,Notes\n"9100","%s",1,"%s"\n9101,%s,4,\n' \
        "${evil//\"/\"\"}" "${evil//\"/\"\"}" "$long" >"$csv"
    verdict "account names: metacharacters and 10,000 characters" \
        "$(outcome done accounts import "$co" "$csv")" "$(shows "$evil" accounts list "$co")"
    printf 'GLAccount,AccountName,AccountType\n"91'"'"'02",Quote,1\n%s,Long code,1\n' "$long" >"$csv"
    verdict "account codes: a quote and 10,000 characters" "$(outcome refused accounts import "$co" "$csv")"
    printf 'SubAccount,SubAccountName\n"S'"'"'1","%s"\n' "${short//\"/\"\"}" >"$csv"
    verdict "sub-account code and name with metacharacters" \
        "$(outcome done subaccounts import "$co" --level 1 "$csv")" "$(shows "$short" accounts list "$co" --level 1)"

    first=$("$kor" accounts list "$co" | head -1 | cut -f1)
    printf 'JV,Period,Year,Date,Description,GLAccount,Amount\n1,3,2004,2004-03-15,"%s",%s,5\n1,,,,,9100,-5\n2,3,2004,2004-03-15,%s,%s,1\n2,,,,,9100,-1\n' \
        "${evil//\"/\"\"}" "$first" "$long" "$first" >"$csv"
    verdict "JV descriptions: metacharacters and 10,000 characters" \
        "$(outcome done jv import "$co" "$csv" --accept-warnings)" "$(shows "$evil" jv list "$co")" \
        "$(outcome done post "$co")"

    verdict "history filter: an account number as SQL" "$(outcome refused history "$co" --account "1' OR '1'='1")"
    verdict "history filter: 10,000 characters" "$(outcome refused history "$co" --account "$long")"
    verdict "history filter: a year as SQL" "$(outcome refused history "$co" --year "2004 OR 1=1")"
    verdict "totals filter: a type as SQL" "$(outcome refused totals "$co" --type "asset' OR 1=1 --")"
    verdict "budget filter: a year as SQL" "$(outcome refused budget list "$co" --year "2004; DELETE FROM GLBudget")"
    verdict "JV report: a number as SQL" \
        "$(outcome refused report jv "$co" --jv "1 OR 1=1" --period 3/2004 --out "$work/jv.txt")"
    verdict "statement title: SQL metacharacters" \
        "$(outcome done statement autocreate "$co" --kind income --title "Income $evil")" \
        "$(shows "Income $evil" statement list "$co")" \
        "$(outcome done report statement "$co" --title "Income $evil" --period 3/2004 --no-validate --out "$work/st.txt")"
    verdict "statement title: 10,000 characters" \
        "$(outcome either statement autocreate "$co" --kind balance --title "Balance $long")" \
        "$(outcome refused report statement "$co" --title "Balance $long" --period 3/2004 --out "$work/st.txt")"
    verdict "report file name with metacharacters" \
        "$(outcome done report accounts "$co" --out "$work/a'; rm -rf x.txt")" \
        "$([ -s "$work/a'; rm -rf x.txt" ] && echo ok || echo "no report file")"
    verdict "the company after all of it" "$(whole "$co")" \
        "$([ "$("$kor" tables "$co" | wc -l)" = 61 ] && echo ok || echo "not 61 tables (the 54 and Kor's own)")"

    # Users last: once a company has users, every command must log in.
    verdict "user name with SQL metacharacters" \
        "$(KOR_NEW_PASSWORD=pw outcome done users add "$co" "$evil" --rights JVs,Security)" \
        "$(KOR_PASSWORD=pw shows "$evil" users list "$co" --user "$evil")"
    verdict "user name of 10,000 characters" "$(KOR_NEW_PASSWORD=pw outcome either users add "$co" "$long" --rights JVs)"
}
