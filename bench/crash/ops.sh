# The operations the trials kill. For each OP:
#   prepare_OP BOOK  builds company BOOK as every trial starts it (and the
#                    operation's input files in $work);
#   act_OP CO        runs the operation on company CO;
# and optionally
#   subject_OP CO    the company whose data the invariant looks at (default CO);
#   states_OP        which data may follow a kill: "old/new" (default: as
#                    before or as after a whole run) or "any" (kor check and
#                    the operation's own check decide);
#   after_OP CO      the operation's own check after a kill; prints what is
#                    wrong and fails;
#   skip_OP          tables the comparison leaves out (a pattern: 'A|B').
# $scale multiplies the books' sizes (a fraction makes them smaller). Sourced
# by run.sh and ../iofault/run.sh.

scaled() { awk -v n="$1" -v k="$scale" 'BEGIN { n = int(n * k); print n < 1 ? 1 : n }'; }

starter_accounts() { korat "$1" "accounts list" | cut -f1; }
new_book() { korat "$1" new --name "Crash trials" --fiscal-year 2004 >/dev/null; }

# Posting commits in batches of whole JVs: any may be posted after a kill, each
# whole (kor check); posting again must then finish the same books as one
# uninterrupted run, but for the history IDs a server's sequence skipped.
prepare_post() {
    new_book "$1"
    write_jvs "$work/post.csv" $(scaled 1500) 2004 $(starter_accounts "$1")
    korat "$1" "jv import" "$work/post.csv" >/dev/null
}
act_post() { korat "$1" post; }
states_post() { echo any; }
books_without_ids() { rows "$1" | awk -F'|' -v OFS='|' 'tolower($1) == "glhist" { $2 = "" } 1' | LC_ALL=C sort; }
# The JVs the audit trail's posting entries account for: a committed batch
# and its entry land together or not at all.
posted_by_trail() {
    korat "$1" "audit list" --table JV | awk -F'\t' '$5 == "Posting run"' |
        { grep -o '"jvs":[0-9]*' || true; } | awk -F: '{ n += $2 } END { print n + 0 }'
}
after_post() {
    local all unposted logged
    all=$(korat "$1" "jv list" | wc -l)
    unposted=$(korat "$1" "jv list" --unposted | wc -l)
    logged=$(posted_by_trail "$1")
    [ "$logged" -eq $((all - unposted)) ] ||
        { echo "the audit trail logs $logged JVs posted, the book $((all - unposted))"; return 1; }
    korat "$1" post >/dev/null || { echo "posting again failed"; return 1; }
    diff <(books_without_ids "$1") <(books_without_ids "${1%_*}_full") >"$work/post.diff" && return 0
    echo "posting again left other books than one whole run:"
    head -4 "$work/post.diff"
    return 1
}

prepare_unpost() {
    new_book "$1"
    write_long_jv "$work/unpost.csv" 1 $(scaled 1500) 2004 $(starter_accounts "$1")
    korat "$1" "jv import" "$work/unpost.csv" >/dev/null
    korat "$1" post >/dev/null
}
act_unpost() { korat "$1" unpost --jv 1001 --period 6/2004; }

prepare_jv-import() {
    new_book "$1"
    write_jvs "$work/jv-import.csv" $(scaled 1500) 2004 $(starter_accounts "$1")
}
skip_jv-import() { echo JVCtl; } # the JV numbers are drawn before the import
act_jv-import() { korat "$1" "jv import" "$work/jv-import.csv"; }

# Copying a long GL JV: the new number is drawn first (JVCtl may stay moved
# after a kill), then the copied lines and the new JV are stored in one
# transaction, so the copy is all there or not there at all. `kor jv copy`
# runs the JV window's own model (startNew, copyInto, OK), so this is the
# window's Copy as well.
prepare_jv-copy() {
    new_book "$1"
    korat "$1" "company set" --default-period 7/2004 >/dev/null
    write_long_jv "$work/jv-copy.csv" 1 $(scaled 5000) 2004 $(starter_accounts "$1")
    korat "$1" "jv import" "$work/jv-copy.csv" >/dev/null
}
skip_jv-copy() { echo JVCtl; }
act_jv-copy() { korat "$1" "jv copy" --jv 1001 --period 6/2004; }

prepare_accounts-import() {
    new_book "$1"
    write_accounts "$work/accounts.csv" $(scaled 2000)
}
act_accounts-import() { korat "$1" "accounts import" "$work/accounts.csv"; }

prepare_budget-import() {
    new_book "$1"
    write_subaccounts "$work/budget-subs.csv" $(scaled 15)
    korat "$1" "subaccounts import" --level 1 "$work/budget-subs.csv" >/dev/null
    write_budget "$work/budget.csv" $(scaled 15) 2004 $(starter_accounts "$1")
}
act_budget-import() { korat "$1" "budget import" "$work/budget.csv" --accept-warnings; }

# Next year's opening balances: all as before or all as a whole run leaves them.
prepare_yearend() {
    new_book "$1"
    write_subaccounts "$work/yearend-subs.csv" $(scaled 60)
    korat "$1" "subaccounts import" --level 1 "$work/yearend-subs.csv" >/dev/null
    write_pair_jvs "$work/yearend.csv" $(scaled 60) 2004 $(starter_accounts "$1")
    korat "$1" "jv import" "$work/yearend.csv" >/dev/null
    korat "$1" post >/dev/null
}
act_yearend() { korat "$1" yearend; }

# Year-end that closes the year: the carry-forward and the new fiscal year
# land together or not at all.
prepare_yearend-close() { prepare_yearend "$@"; }
act_yearend-close() { korat "$1" yearend --close; }

# A statement definition read from its text: the statement and all its
# lines, or nothing.
prepare_statement-import() {
    new_book "$1"
    korat "$1" "statement autocreate" --kind balance >/dev/null
    korat "$1" "statement export" --id 0 "$work/statement.txt" >/dev/null
}
skip_statement-import() { echo FStmtCtl; } # the statement's ID is drawn first
act_statement-import() { korat "$1" "statement import" "$work/statement.txt"; }

# A statement written over an older export: the file is the older one whole
# or the new one whole, and the company is untouched.
prepare_statement-export() {
    prepare_statement-import "$1"
    echo "an older export" >"$work/$1/export.txt"
}
act_statement-export() { korat "$1" "statement export" --id 0 "$work/$1/export.txt"; }
after_statement-export() {
    local file=$work/$1/export.txt
    cmp -s "$file" <(echo "an older export") || cmp -s "$file" "$work/statement.txt" ||
        { echo "the export file is neither the older one nor the whole statement"; return 1; }
}

# Loading the sample into a new company. A folder's data file appears only
# with the whole sample in it, so a kill leaves no company or the whole
# sample; on a server the company is created first and the sample loaded
# in a transaction of its own, so an empty company as `kor create` makes it
# may also be left.
prepare_sample() {
    korat sample_created create >/dev/null
    created=$(fingerprint sample_created)
    drop sample_created
}
act_sample() { korat "$1" sample; }
states_sample() { echo any; }
after_sample() {
    case $(fingerprint "$1") in
    none) korat "$1" sample >/dev/null 2>&1 || { echo "the sample cannot be loaded after the kill"; return 1; } ;;
    "$new") ;;
    "$created") [ "$engine" = pg ] || { echo "an empty company was left without its sample"; return 1; } ;;
    *) echo "neither no company, an empty one nor the whole sample"; return 1 ;;
    esac
}

# Backing up over an older backup: the folder holds the older copy whole or
# the new one whole. Folder companies only.
prepare_backup() {
    prepare_post "$1"
    korat "$1" backup --to "$work/$1/saved" >/dev/null
    korat "$1" post >/dev/null
}
act_backup() { korat "$1" backup --to "$work/$1/saved"; }
subject_backup() { echo "$1/saved"; }
after_backup() {
    [ "$(fingerprint "$1")" = "$(fingerprint "${1%_*}_0")" ] || { echo "the company itself changed"; return 1; }
}

# Pack keeps every record; after a kill the company opens and checks whole.
prepare_pack() {
    prepare_post "$1"
    korat "$1" post >/dev/null
}
act_pack() { korat "$1" pack; }
after_pack() {
    local out
    out=$(korat "$1" check --full 2>&1) && [ "$out" = ok ] || { echo "kor check --full: $(head -3 <<<"$out")"; return 1; }
}

# Import from a previous version's folder: the company's data all as before
# or all the imported data.
prepare_import() {
    prepare_post "$1"
    [ -e "$work/old-version/company.DAT" ] || "$kor" sample "$work/old-version" >/dev/null
}
act_import() { korat "$1" import "$work/old-version" --yes; }

# A bank statement of many lines: its statement record and every new line
# land together or not at all.
prepare_bank-import() {
    new_book "$1"
    korat "$1" "bank add" --name Checking --account "$(starter_accounts "$1" | head -1)" >/dev/null
    korat "$1" "bank mapping" --bank Checking --date-column 1 --date-format yyyy-MM-dd --amount-column 2 \
        --description-column 3 >/dev/null
    [ -e "$work/bank-import.csv" ] ||
        awk -v n=$(scaled 20000) 'BEGIN { print "Date,Amount,Text";
            for (i = 1; i <= n; i++) printf "2004-%02d-%02d,%d.%02d,Line %d\n", i % 12 + 1, i % 28 + 1, -(i % 900), i % 100, i }' \
            >"$work/bank-import.csv"
}
act_bank-import() { korat "$1" "bank import" --bank Checking "$work/bank-import.csv"; }

# Accepting every proposed statement line: all its JVs and every line's
# state land together or not at all.
prepare_bank-accept() {
    local accounts
    new_book "$1"
    accounts=$(starter_accounts "$1")
    korat "$1" "bank add" --name Checking --account "$(head -1 <<<"$accounts")" >/dev/null
    korat "$1" "bank mapping" --bank Checking --date-column 1 --date-format yyyy-MM-dd --amount-column 2 \
        --description-column 3 >/dev/null
    korat "$1" "bank rules" --bank Checking add --pattern "Line" --account "$(tail -1 <<<"$accounts")" >/dev/null
    [ -e "$work/bank-accept.csv" ] ||
        awk -v n=$(scaled 1500) 'BEGIN { print "Date,Amount,Text";
            for (i = 1; i <= n; i++) printf "2004-%02d-%02d,%d.%02d,Line %d\n", i % 12 + 1, i % 28 + 1, -(i % 900) - 1, i % 100, i }' \
            >"$work/bank-accept.csv"
    korat "$1" "bank import" --bank Checking "$work/bank-accept.csv" >/dev/null
}
act_bank-accept() { korat "$1" "bank accept" --bank Checking --all-proposed; }
skip_bank-accept() { echo JVCtl; } # the JV numbers are drawn before the JVs are stored

# A reconciliation of every record of a bank's account to the year's end:
# the reconciliation and all its marks land together or not at all; undoing
# it takes them all away or none.
prepare_bank-reconcile() {
    new_book "$1"
    korat "$1" "bank add" --name Checking --account "$(starter_accounts "$1" | head -1)" >/dev/null
    write_jvs "$work/bank-reconcile.csv" $(scaled 1500) 2004 $(starter_accounts "$1")
    korat "$1" "jv import" "$work/bank-reconcile.csv" >/dev/null
    korat "$1" post >/dev/null
    korat "$1" "bank reconcile" --bank Checking --date 2004-12-31 --balance 0 --all |
        awk -F'\t' '$1 == "Cleared balance" { print $2 }' >"$work/bank-reconcile.balance"
}
act_bank-reconcile() {
    korat "$1" "bank reconcile" --bank Checking --date 2004-12-31 --balance "$(cat "$work/bank-reconcile.balance")" \
        --all --finish
}
prepare_bank-unreconcile() {
    prepare_bank-reconcile "$1"
    act_bank-reconcile "$1" >/dev/null
}
act_bank-unreconcile() { korat "$1" "bank unreconcile" --bank Checking; }

ALL_OPS="post unpost jv-import jv-copy accounts-import budget-import yearend yearend-close sample backup pack import
    bank-import bank-accept bank-reconcile bank-unreconcile statement-import statement-export"
# Those that write files beside a company folder (a server company is backed
# up by the server's own tools).
FOLDER_OPS="backup statement-export"
