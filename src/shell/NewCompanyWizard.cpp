/*
 * Leads a new company from its details to stored records in two pages. The first page is checked
 * before the second is reached, and finishing there writes the starter accounts and the Company
 * record together, then refreshes the shared context so the rest of the program sees the company.
 * The entered fields are public and stay as typed when the user goes back. The context must hold
 * an open database by the time finish runs.
 */
#include "shell/NewCompanyWizard.h"

#include "database/audit/AuditLog.h"
#include "session/ProgramTexts.h"
#include "shell/CompanySession.h"

#include <QDate>

namespace kor {

const std::vector<StarterAccount> &starterAccounts()
{
    // The ids are written out and stored as they stand, so a new row needs an unused id as well as
    // an unused account number. Account 3110 is the only one flagged as retained earnings. The
    // list is built on the first call and shared by reference afterwards.
    static const std::vector<StarterAccount> accounts{
        {1, "1006", "Bank", 1, false},
        {2, "1112", "Accounts Receivable", 1, false},
        {3, "2032", "Accounts Payable", 2, false},
        {4, "4000", "Sales", 3, false},
        {5, "4999", "Cash Discounts", 3, false},
        {6, "9030", "Purchase Discounts", 4, false},
        {7, "1113", "Exchange on Foreign Receivables", 1, false},
        {8, "1200", "Inventory", 1, false},
        {9, "1721", "Equipment", 1, false},
        {10, "1821", "Accumulated Depreciation Equipment", 2, false},
        {11, "2034", "Exchange on Foreign Payables", 2, false},
        {12, "2040", "Sales Tax Payable", 2, false},
        {13, "2050", "Accrued Income Tax Payable", 2, false},
        {14, "3110", "Retained Earnings", 5, true},
        {15, "3111", "Salary", 4, false},
        {16, "5000", "Cost of Goods Sold", 4, false},
        {17, "5110", "Auto Supplies", 4, false},
        {18, "5111", "Office Supplies", 4, false},
        {19, "5112", "Courier", 4, false},
        {20, "5113", "Telephone", 4, false},
        {21, "5114", "Postage", 4, false},
        {22, "5115", "Banking Charges", 4, false},
        {23, "5116", "Meals and Entertainment", 4, false},
        {24, "5117", "Travelling", 4, false},
        {25, "5118", "Professional Fees", 4, false},
        {26, "5119", "Business Taxes and Licenses", 4, false},
        {27, "5120", "Charitable Donations", 4, false},
        {28, "5121", "Courses and Training", 4, false},
        {29, "5122", "Dues and Memberships", 4, false},
        {30, "5123", "Magazines and Books", 4, false},
        {31, "5124", "Promo and Gifts", 4, false},
        {32, "6000", "Rent on Building", 4, false},
        {33, "6001", "Business Use of Home", 4, false},
        {34, "6002", "Electricity", 4, false},
        {35, "6003", "Insurance", 4, false},
        {36, "6004", "Water", 4, false},
        {37, "6005", "Property Taxes", 4, false},
        {38, "7121", "Depreciation Equipment", 4, false},
        {39, "7130", "Gain/Loss Disposal of Assets", 4, false},
        {40, "7820", "Misc Income and Expense", 4, false},
        {41, "9020", "Gain/Loss Foreign Exchange", 4, false},
        {42, "9025", "Bad Debts", 4, false},
        {43, "9075", "Income Tax", 4, false},
    };
    return accounts;
}

NewCompanyWizard::NewCompanyWizard(CompanyContext &company)
    : fiscalYear(QDate::currentDate().year()), m_company(company)
{
}

QString NewCompanyWizard::forwardCaption() const
{
    return m_page == Page::Company ? QStringLiteral("&Next >") : QStringLiteral("&Finish");
}

QString NewCompanyWizard::finishText()
{
    return QStringLiteral("You have now entered all the basic information to begin using %1.")
        .arg(programTitle());
}

std::optional<NewCompanyWizard::Refusal> NewCompanyWizard::check() const
{
    // Trimming serves the test only: a name of nothing but spaces is refused, while " Acme "
    // passes and is stored with its spaces.
    if (companyName.trimmed().isEmpty())
        return Refusal{QStringLiteral("Field 'Company Name' must have a value"), Focus::Name};
    // Both limits are accepted, so 1990 and 2050 pass while 1989 and 2051 are refused. The name is
    // tested first, so when both fields are wrong only the name is reported.
    if (fiscalYear < 1990 || fiscalYear > 2050)
        return Refusal{QStringLiteral("Fiscal Year must be between 1990 and 2050"), Focus::FiscalYear};
    return std::nullopt;
}

std::optional<NewCompanyWizard::Refusal> NewCompanyWizard::next()
{
    // The page changes only after the check passes, so a refusal leaves the user on the company
    // page.
    if (m_page == Page::Company) {
        if (auto refusal = check()) return refusal;
        m_page = Page::Finish;
        return std::nullopt;
    }
    // The page stays at Finish afterwards, so a second call would try to store everything again;
    // the caller has to close the wizard after success. An exception passes through with the page
    // unchanged, which allows another try.
    finish();
    return std::nullopt;
}

void NewCompanyWizard::back()
{
    m_page = Page::Company;
}

void NewCompanyWizard::finish()
{
    // The reference is taken without a null test, so a company must be open here. The fields are
    // not checked again either: a direct caller should run check() first, as next() does on the
    // company page.
    Database &db = *m_company.database;
    // All or nothing: a half-made chart would block the next attempt with
    // duplicate numbers, and the company record must not exist without it.
    AuditScope audit(db, QStringLiteral("Company set up"), QStringLiteral("Company"));
    // The transaction is declared after the audit scope and is therefore destroyed before it, also
    // when an insert throws.
    Database::Transaction tx(db);
    const TableLayout &accounts = Database::layout(u"GLAccnt");
    for (const StarterAccount &a : starterAccounts()) {
        Record r(accounts);
        r.setValue(u"GLAccountID", a.id);
        r.setValue(u"GLAccount", QString::fromLatin1(a.number));
        r.setValue(u"AccountName", QString::fromLatin1(a.name));
        r.setValue(u"AccountType", a.type);
        r.setValue(u"RetainedEarnings", a.retainedEarnings);
        r.setValue(u"Suspended", false);
        db.insert(r);
    }
    // The record starts from the same defaults as the Your Company window, including the program
    // version, without which the company would be refused at its next opening.
    Record company = newCompanyRecord(fiscalYear);
    company.setValue(u"CompanyName", companyName);
    const char16_t *lines[] = {u"AddressLine1", u"AddressLine2", u"AddressLine3"};
    // Blank lines are left unset, and each line keeps its own field: if only the first and third
    // are filled, AddressLine2 stays empty and nothing moves up.
    for (int i = 0; i < 3; ++i)
        if (!address[i].isEmpty()) company.setValue(lines[i], address[i]);
    // The wizard leaves the purchase options empty, unlike Your Company's new record.
    company.clear(u"APInvPONumbers");
    company.clear(u"APInvDescriptions");
    db.insert(company);
    // An exception from any insert above skips this line, so neither the accounts nor the Company
    // record are committed.
    tx.commit();
    // The refresh follows the commit so that the context picks up the stored record, and
    // companyEmpty() then stops asking for the wizard.
    m_company.refreshCompany();
}

} // namespace kor
