/*
 * Converts rows of an older company's tables into records of the current layout, one table at a
 * time. startTable picks at most one rule from the fields the old table has or lacks; convert then
 * copies same-named fields, lets the rule overwrite or reject the result, and applies a few
 * corrections by table. Rules that turn account numbers and other keys into IDs read m_db, so the
 * tables they refer to must be filled there first. The counter and the rule last for one table,
 * the account map until GLAccnt is finished.
 */
#include "companydata/ImportConversions.h"

#include "session/Access.h"

namespace kor {

using namespace Qt::StringLiterals;

namespace {

const SqlDialect &oldDialect()
{
    // The previous versions kept their folders in SQLite with this layout of values.
    static const SqlDialect dialect(Backend::SQLite);
    return dialect;
}

} // namespace

void ImportConversions::startTable(const TableLayout &layout, const OldTable &old)
{
    // Only the address is kept, so the layout must outlive the table's conversion. convert needs
    // this call first, because m_layout is null until then.
    m_layout = &layout;
    m_old = old;
    // Numbering restarts for each table, so the first GLAccnt or Item row that a rule numbers gets
    // 1.
    m_counter = 0;
    m_rule = chooseRule();
}

void ImportConversions::finishTable()
{
    // An account map built before this point would lack the accounts just imported; dropping it
    // makes the next accountId read GLAccnt again.
    if (m_layout && m_layout->name == QLatin1String("GLAccnt")) m_accounts.reset();
}

std::optional<Record> ImportConversions::convert(const OldRow &row)
{
    Record record(*m_layout);
    plainCopy(row, record);
    // The rule runs after the plain copy so that its values win; false drops the row.
    if (m_rule && !m_rule(row, record)) return std::nullopt;
    const QString &t = m_layout->name;
    // Older versions kept passwords as typed; they are never stored so here.
    if (t == QLatin1String("Users")) record.setValue(u"Password", storedPassword(record.text(u"Password")));
    // Payments from a table without this field count as reconciled, while ledger history below
    // counts as not reconciled.
    if (t == QLatin1String("ARPmt") && !m_old.has(u"Reconciled")) record.setValue(u"Reconciled", true);
    if (t == QLatin1String("GLHist") && !m_old.has(u"Reconciled")) {
        record.setValue(u"Reconciled", false);
        record.setValue(u"Reconciling", false);
    }
    return record;
}

QVariant ImportConversions::copied(const OldRow &row, const FieldDef &field) const
{
    // The raw value is read by the new field's definition, not by the type the old column was
    // declared with.
    return oldDialect().fromStorage(field, row.value(field.name));
}

// Every field both layouts have, except an auto-increment field, which the
// new table numbers afresh.
void ImportConversions::plainCopy(const OldRow &row, Record &record) const
{
    for (const FieldDef &f : m_layout->fields) {
        if (f.type == FieldType::AutoInc || !m_old.has(f.name)) continue;
        record.setValue(f.name, copied(row, f));
    }
}

QVariant ImportConversions::accountId(const QVariant &accountNumber)
{
    // The map is filled on the first call, so later rows cost a hash lookup and not a query. If
    // two records share a number, the one read later wins.
    if (!m_accounts) {
        m_accounts.emplace();
        m_db.forEach(Selection{.table = QStringLiteral("GLAccnt")}, [&](const Record &r) {
            if (const auto id = r.integer(u"GLAccountID")) m_accounts->insert(r.text(u"GLAccount"), *id);
            return true;
        });
    }
    const auto it = m_accounts->constFind(accountNumber.toString());
    // An unknown number gives an empty value, not 0: with account 4000 stored under ID 12, "4000"
    // gives 12 and "4999" gives nothing.
    return it == m_accounts->constEnd() ? QVariant() : QVariant(*it);
}

QVariant ImportConversions::lookup(const QString &table, const QString &keyField, const QVariant &key,
                                   const QString &field)
{
    if (key.isNull()) return {};
    const TableLayout &t = Database::layout(table);
    // keyField must name a field of that table's layout, because its definition turns the raw key
    // into a typed value before the search.
    const FieldDef *k = t.field(keyField);
    return m_db.lookup(table, {keyField}, {oldDialect().fromStorage(*k, key)}, field);
}

void ImportConversions::clear(Record &record, std::initializer_list<const char *> fields)
{
    for (const char *f : fields)
        record.clear(QString::fromLatin1(f));
}

// Tests run from top to bottom and the first match wins, which matters where a table appears
// twice: an ARInv with BillToID but no CurrencyID takes the BillToID rule. Without a match the
// rule stays empty and convert keeps the plain copy. Most rules capture this, so the object must
// stay in place while they are in use.
ImportConversions::Rule ImportConversions::chooseRule()
{
    const QString &t = m_layout->name;
    const OldTable &old = m_old;
    const auto number = [this](const OldRow &row, Record &r, const char *idField, const char *numberField) {
        r.setValue(QString::fromLatin1(idField), accountId(row.value(QString::fromLatin1(numberField))));
    };

    if (t == QLatin1String("APInv") && !old.has(u"CurrencyID"))
        return [this](const OldRow &row, Record &r) {
            r.setValue(u"CurrencyID",
                       lookup(u"Vendor"_s, u"VendorID"_s, row.value(u"VendorID"), u"CurrencyID"_s));
            return true;
        };
    if ((t == QLatin1String("APInvDet") || t == QLatin1String("JVDet") || t == QLatin1String("GLActual") ||
         t == QLatin1String("GLBudget")) &&
        !old.has(u"GLAccountID"))
        return [number](const OldRow &row, Record &r) {
            number(row, r, "GLAccountID", "GLAccount");
            // These go empty even when the old table had fields of the same names that the plain
            // copy carried over.
            clear(r, {"SubAccount1ID", "SubAccount2ID", "SubAccount3ID"});
            return true;
        };
    if (t == QLatin1String("ARInv") && old.has(u"BillToID"))
        return [this](const OldRow &row, Record &r) {
            const QVariant billTo = row.value(u"BillToID");
            // toInt on a null value would give 0, so null is passed on as an empty value.
            r.setValue(u"CustomerID", billTo.isNull() ? QVariant() : QVariant(billTo.toInt()));
            r.setValue(u"CurrencyID",
                       lookup(u"Customer"_s, u"CustomerID"_s, row.value(u"CustomerID"), u"CurrencyID"_s));
            return true;
        };
    if (t == QLatin1String("ARInv") && !old.has(u"CurrencyID"))
        return [this](const OldRow &row, Record &r) {
            r.setValue(u"CurrencyID",
                       lookup(u"Customer"_s, u"CustomerID"_s, row.value(u"CustomerID"), u"CurrencyID"_s));
            return true;
        };
    if (t == QLatin1String("ARInvDet") && !old.has(u"ItemID"))
        return [this](const OldRow &row, Record &r) {
            // Depends on Item being filled first: the row's ItemNo is searched there for the ID
            // the item has now.
            r.setValue(u"ItemID", lookup(u"Item"_s, u"ItemNo"_s, row.value(u"ItemNo"), u"ItemID"_s));
            return true;
        };
    if (t == QLatin1String("ARInvPmt") && !old.has(u"WriteOffGLAccountID"))
        return [number](const OldRow &row, Record &r) {
            number(row, r, "WriteOffGLAccountID", "WriteOffGLAccount");
            clear(r, {"WriteOffSubAccount1ID", "WriteOffSubAccount2ID", "WriteOffSubAccount3ID"});
            return true;
        };
    if (t == QLatin1String("ARPmt") && !old.has(u"CustomerID"))
        return [](const OldRow &row, Record &r) {
            const QVariant billTo = row.value(u"BillToID");
            r.setValue(u"CustomerID", billTo.isNull() ? QVariant() : QVariant(billTo.toInt()));
            // Set even when the old table has a Reconciled field, so it overrides the copied
            // value.
            r.setValue(u"Reconciled", true);
            return true;
        };
    if (t == QLatin1String("Bank") && !old.has(u"BankGLAccountID"))
        return [number](const OldRow &row, Record &r) {
            number(row, r, "BankGLAccountID", "BankGLAccount");
            return true;
        };
    if (t == QLatin1String("Company") && !old.has(u"DfltSalesGLAccountID"))
        return [number](const OldRow &row, Record &r) {
            number(row, r, "DfltSalesGLAccountID", "DfltSalesGLAccount");
            clear(r, {"DfltCOGSGLAccountID", "DfltInventoryGLAccountID", "Phone", "TaxNo", "ARInvoiceMessage",
                      "ApplicationVersion", "BackupOnExit"});
            r.setValue(u"ARInvoiceStyle", 0);
            r.setValue(u"ARInvoiceCopies", 1);
            return true;
        };
    if (t == QLatin1String("Currency") && (old.has(u"APExchangeGLAccount") || !old.has(u"APGLAccountID"))) {
        // GainLossExchangeGLAccntID is filled from one of two old columns. The choice is made once
        // per table, and the captured pointer stays valid because both names are string literals.
        const char *gainLoss =
            old.has(u"APExchangeGLAccount") ? "APExchangeGLAccount" : "GainLossExchangeGLAccount";
        return [number, gainLoss](const OldRow &row, Record &r) {
            number(row, r, "APGLAccountID", "APGLAccount");
            number(row, r, "APDiscGLAccountID", "APDiscGLAccount");
            number(row, r, "ARGLAccountID", "ARGLAccount");
            number(row, r, "ARDiscGLAccountID", "ARDiscGLAccount");
            number(row, r, "DfltWriteOffGLAccountID", "DfltWriteOffGLAccount");
            number(row, r, "GainLossExchangeGLAccntID", gainLoss);
            return true;
        };
    }
    if (t == QLatin1String("Customer") && old.has(u"BillToNo"))
        // Ship-to records of that layout carry no currency and are not customers.
        return [](const OldRow &row, Record &) { return !row.value(u"CurrencyID").isNull(); };
    if (t == QLatin1String("GLAccnt") && !old.has(u"GLAccountID"))
        return [this](const OldRow &row, Record &r) {
            // Accounts are numbered 1, 2, 3 in the order the rows are passed in; rules for other
            // tables find these numbers through accountId.
            r.setValue(u"GLAccountID", ++m_counter);
            r.setValue(u"RetainedEarnings", row.value(u"AccountType").toInt() == 5);
            return true;
        };
    // Reached only when the old table already has GLAccountID; the rule above handles the others
    // and sets this field itself.
    if (t == QLatin1String("GLAccnt") && !old.has(u"RetainedEarnings"))
        return [](const OldRow &row, Record &r) {
            r.setValue(u"RetainedEarnings", row.value(u"AccountType").toInt() == 5);
            return true;
        };
    if (t == QLatin1String("GLHist") && !old.has(u"GLAccountID"))
        return [number](const OldRow &row, Record &r) {
            number(row, r, "GLAccountID", "GLAccount");
            clear(r, {"GLHistID", "JVID", "SubAccount1ID", "SubAccount2ID", "SubAccount3ID"});
            r.setValue(u"Reconciled", false);
            r.setValue(u"Reconciling", false);
            return true;
        };
    if (t == QLatin1String("IHist") && old.isText(u"TransType"))
        return [](const OldRow &row, Record &r) {
            // The text becomes a number. "Receipt" described as "PO:118" gives 3, and "Receipt"
            // without "PO:" gives 4; the match is case-sensitive. A type not listed leaves code
            // empty, and TransType with it.
            const QString type = row.value(u"TransType").toString();
            QVariant code;
            if (type == QLatin1String("Adjust"))
                code = 1;
            else if (type == QLatin1String("Sale"))
                code = 2;
            else if (type == QLatin1String("Receipt"))
                code = row.value(u"TransDescription").toString().contains(u"PO:") ? 3 : 4;
            else if (type == QLatin1String("Usage"))
                code = 5;
            r.setValue(u"TransType", code);
            return true;
        };
    if (t == QLatin1String("Item") && !old.has(u"SalesGLAccountID"))
        return [this, number](const OldRow &row, Record &r) {
            // Replaces any copied ItemID with the row's place among the imported items, starting
            // at 1.
            r.setValue(u"ItemID", ++m_counter);
            number(row, r, "SalesGLAccountID", "SalesGLAccount");
            clear(r, {"COGSGLAccountID", "InventoryGLAccountID", "WgtAvgCost", "StandardCost",
                      "SalesSubAccount1ID", "SalesSubAccount2ID", "SalesSubAccount3ID", "COGSSubAccount1ID",
                      "COGSSubAccount2ID", "COGSSubAccount3ID", "InventorySubAccount1ID",
                      "InventorySubAccount2ID", "InventorySubAccount3ID"});
            return true;
        };
    if (t == QLatin1String("Tax") && !old.has(u"TaxGLAccountID"))
        return [number](const OldRow &row, Record &r) {
            number(row, r, "TaxGLAccountID", "TaxGLAccount");
            return true;
        };
    return {};
}

} // namespace kor
