# Input files for the trials, written with awk so any size costs no time.
# Sourced by run.sh.

# JVS FILE N YEAR ACCOUNT... : N balanced JVs of four lines over every
# period, a ninth of them Auto-Reverse.
write_jvs() {
    local file=$1 n=$2 year=$3
    shift 3
    awk -v n="$n" -v y="$year" -v list="$*" 'BEGIN {
        split(list, acc, " "); m = length(acc); srand(7);
        print "JV,Period,Year,Date,Description,AutoReverse,GLAccount,Amount";
        for (i = 1; i <= n; i++) {
            p = 1 + i % 12; a = 1 + int(rand() * 100000) / 100; b = 1 + int(rand() * 100000) / 100;
            d = sprintf("%d-%02d-15", y, p); r = (i % 9 == 0) ? 1 : 0;
            printf "%d,%d,%d,%s,Trial %d,%d,%s,%.2f\n", i, p, y, d, i, r, acc[1 + i % m], a;
            printf "%d,%d,%d,%s,Trial %d,%d,%s,%.2f\n", i, p, y, d, i, r, acc[1 + (i * 7) % m], b;
            printf "%d,%d,%d,%s,Trial %d,%d,%s,%.2f\n", i, p, y, d, i, r, acc[1 + (i * 3) % m], -a;
            printf "%d,%d,%d,%s,Trial %d,%d,%s,%.2f\n", i, p, y, d, i, r, acc[1 + (i * 5) % m], -b;
        } }' >"$file"
}

# One JV numbered NUMBER in period 6 of YEAR with N lines, so that posting
# or unposting it takes a while.
write_long_jv() {
    local file=$1 number=$2 n=$3 year=$4
    shift 4
    awk -v k="$number" -v n="$n" -v y="$year" -v list="$*" 'BEGIN {
        split(list, acc, " "); m = length(acc);
        print "JV,Period,Year,Date,Description,GLAccount,Amount";
        for (i = 1; i <= n; i++) {
            a = 1 + (i * 37 % 100000) / 100;
            printf "%d,6,%d,%d-06-15,Long,%s,%.2f\n", k, y, y, acc[1 + i % m], a;
            printf "%d,6,%d,%d-06-15,Long,%s,%.2f\n", k, y, y, acc[1 + (i * 7) % m], -a;
        } }' >"$file"
}

# N new accounts of every type.
write_accounts() {
    awk -v n="$2" 'BEGIN {
        print "GLAccount,AccountName,AccountType";
        for (i = 1; i <= n; i++) printf "7%05d,Trial account %d,%d\n", i, i, 1 + i % 5;
    }' >"$1"
}

write_subaccounts() {
    awk -v n="$2" 'BEGIN { print "SubAccount,SubAccountName"; for (s = 1; s <= n; s++) printf "S%d,Sub %d\n", s, s }' >"$1"
}

# A budget row for every account and each of SUBS sub-accounts in YEAR.
write_budget() {
    local file=$1 subs=$2 year=$3
    shift 3
    awk -v subs="$subs" -v y="$year" -v list="$*" 'BEGIN {
        split(list, acc, " "); m = length(acc);
        printf "GLAccount,Sub1,Year,OpeningBal";
        for (p = 1; p <= 12; p++) printf ",Amount%d", p;
        print "";
        for (s = 1; s <= subs; s++) for (i = 1; i <= m; i++) {
            printf "%s,S%d,%d,%.2f", acc[i], s, y, (s * i) % 1000;
            for (p = 1; p <= 12; p++) printf ",%.2f", (s + i * p) % 500 + 0.25;
            print "";
        } }' >"$file"
}

# One JV per sub-account and account pair, so every pair gets a totals row.
write_pair_jvs() {
    local file=$1 subs=$2 year=$3
    shift 3
    awk -v subs="$subs" -v y="$year" -v list="$*" 'BEGIN {
        split(list, acc, " "); m = length(acc); n = 0;
        print "JV,Period,Year,Date,Description,GLAccount,Sub1,Amount";
        for (s = 1; s <= subs; s++) for (i = 1; i <= m; i++) {
            n++; p = 1 + n % 12; d = sprintf("%d-%02d-15", y, p); a = 1 + (n * 37 % 100000) / 100;
            printf "%d,%d,%d,%s,Trial,%s,S%d,%.2f\n", n, p, y, d, acc[i], s, a;
            printf "%d,%d,%d,%s,Trial,%s,S%d,%.2f\n", n, p, y, d, acc[1 + i % m], s, -a;
        } }' >"$file"
}
