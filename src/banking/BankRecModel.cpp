/*
 * Drives the reconciliation of one bank for a table view: setBank takes the bank's lock and fills
 * in the date and balance texts, open parses them and builds the Reconciliation, ticking changes
 * its figures, and finish stores it. The Reconciliation holds both the list and the ticks, so the
 * table has no rows while m_recon is null. Database work runs inside storeOrShowRefusal, whose
 * result tells the caller whether it went through. Changed figures are announced through
 * figuresChanged.
 */
#include "banking/BankRecModel.h"

#include "banking/BankingError.h"
#include "common/AmountFormatter.h"
#include "common/Dates.h"
#include "session/ProgramTexts.h"

namespace kor {

namespace {

// A date as YYYY-MM-DD (how the statement's date is filled in) or as a JV's
// date is typed.
std::optional<QDate> typedDate(const QString &text)
{
    if (const QDate iso = QDate::fromString(text, Qt::ISODate); iso.isValid()) return iso;
    if (const ParseResult<QDate> typed = ParseEnteredDate(text); typed.ok()) return typed.value();
    return std::nullopt;
}

} // namespace

BankRecModel::BankRecModel(Database &db, Prompts &prompts, QObject *parent)
    : QAbstractTableModel(parent), m_db(db), m_prompts(prompts), m_owner(db.locks().newOwner())
{
    m_banks = listBanks(db);
}

BankRecModel::~BankRecModel()
{
    // Members are destroyed only after this body has run, so without the reset the lock would
    // still exist when its owner is released.
    m_lock.reset();
    m_db.locks().releaseOwner(m_owner);
}

// Drops the list and its ticks but keeps the bank and its lock, so another statement can be opened
// without picking the bank again.
void BankRecModel::close()
{
    beginResetModel();
    m_recon.reset();
    endResetModel();
    tellCaptions();
}

void BankRecModel::tellCaptions()
{
    if (figuresChanged) figuresChanged();
}

bool BankRecModel::setBank(std::optional<int> bankId)
{
    m_banks = listBanks(m_db);
    close();
    // The old lock goes before the new one is made: make_unique would otherwise build the second
    // lock while the first was still held, which matters when the same bank is picked again.
    m_lock.reset();
    m_bankId.reset();
    m_last.reset();
    // With no bank asked for, the first of the list is taken; with an empty list the model stays
    // without a bank and returns false without a message.
    if (!bankId && !m_banks.empty()) bankId = m_banks.front().id;
    if (!bankId) return false;
    const bool ok = storeOrShowRefusal(m_prompts, [&] {
        m_lock = std::make_unique<BankReconLock>(m_db, *bankId, m_owner);
        // Set only once the lock is held, so a bank whose lock is refused does not become the
        // current one.
        m_bankId = bankId;
        m_last = lastReconciliation(m_db, *bankId);
        const StatementEnding e = newestStatementEnding(m_db, *bankId);
        // A missing date or balance empties the text, so that what was typed for the previous bank
        // is not carried over to this one.
        m_dateText = e.date.isValid() ? e.date.toString(Qt::ISODate) : QString();
        m_balanceText = e.balance ? AmountFormatter().edit(*e.balance) : QString();
    });
    tellCaptions();
    return ok;
}

// The text is kept even when it cannot be read, while an open reconciliation goes on with its last
// readable balance, so the difference does not jump during typing.
void BankRecModel::setBalanceText(const QString &text)
{
    m_balanceText = text;
    if (!m_recon) return;
    const auto parsed = Money::parse(text);
    if (parsed && *parsed) {
        m_recon->setStmtBalance(**parsed);
        tellCaptions();
    }
}

bool BankRecModel::open()
{
    if (!m_bankId) {
        m_prompts.error(programTitle(), QStringLiteral("Choose the bank to reconcile."));
        return false;
    }
    const std::optional<QDate> date = typedDate(m_dateText.trimmed());
    if (!date) {
        m_prompts.error(programTitle(), QStringLiteral("Enter the statement date."));
        return false;
    }
    const auto balance = Money::parse(m_balanceText.trimmed());
    // The parse result has two levels, and both must hold a value before the balance is
    // dereferenced below.
    if (!balance || !*balance) {
        m_prompts.error(programTitle(), QStringLiteral("Enter the statement's ending balance."));
        return false;
    }
    beginResetModel();
    // Dropped before the new one is opened, so a refusal leaves an empty table rather than the
    // list of another date. The checks above return earlier and leave an open list as it was.
    m_recon.reset();
    const bool ok = storeOrShowRefusal(m_prompts, [&] {
        m_recon = std::make_unique<Reconciliation>(Reconciliation::open(m_db, *m_bankId, *date));
        m_recon->setStmtBalance(**balance);
    });
    endResetModel();
    tellCaptions();
    return ok;
}

void BankRecModel::toggle(int row)
{
    // The range is checked before the cast to size_t, which would turn a negative row into a huge
    // index.
    if (!m_recon || row < 0 || row >= int(m_recon->items().size())) return;
    m_recon->setTicked(size_t(row), !m_recon->ticked(size_t(row)));
    dataChanged(index(row, 0), index(row, ColumnCount - 1));
    tellCaptions();
}

void BankRecModel::tickAll(bool on)
{
    // An empty list returns here because rowCount() - 1 would be -1 and give an invalid index to
    // dataChanged.
    if (!m_recon || m_recon->items().empty()) return;
    m_recon->setAllTicked(on);
    dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    tellCaptions();
}

QString BankRecModel::lastText() const
{
    if (!m_bankId) return {};
    if (!m_last) return QStringLiteral("Never reconciled");
    return QStringLiteral("Last reconciled to %1 at %2")
        .arg(formatShortDate(m_last->stmtDate), AmountFormatter().cr(m_last->stmtBalance));
}

QString BankRecModel::clearedText() const
{
    return m_recon ? AmountFormatter().cr(m_recon->clearedBalance()) : QString();
}

QString BankRecModel::differenceText() const
{
    return m_recon ? AmountFormatter().cr(m_recon->difference()) : QString();
}

QString BankRecModel::countText() const
{
    if (!m_recon) return {};
    return QStringLiteral("%1 of %2 ticked").arg(m_recon->tickedCount()).arg(m_recon->items().size());
}

bool BankRecModel::finish()
{
    if (!m_recon) return false;
    int id = 0;
    if (!storeOrShowRefusal(m_prompts, [&] { id = finishReconciliation(m_db, *m_recon, m_owner); }))
        return false;
    // Shown before close(), which destroys the Reconciliation that the ticked count is read from.
    m_prompts.information(programTitle(), QStringLiteral("Reconciliation %1 finished: %2 record(s) cleared.")
                                              .arg(id)
                                              .arg(m_recon->tickedCount()));
    // Read again before close(), whose figuresChanged call may have the listener ask for
    // lastText().
    m_last = lastReconciliation(m_db, *m_bankId);
    close();
    return true;
}

bool BankRecModel::undo()
{
    // canUndo() also guarantees that m_last and m_bankId hold values for the dereferences below.
    if (!canUndo()) return false;
    if (m_prompts.question(Icon::Confirmation, programTitle(),
                           QStringLiteral("Undo the reconciliation to %1? Its records will be uncleared.")
                               .arg(formatShortDate(m_last->stmtDate)),
                           Buttons::YesNo) != Answer::Yes)
        return false;
    if (!storeOrShowRefusal(m_prompts, [&] { undoLastReconciliation(m_db, *m_bankId); })) return false;
    m_last = lastReconciliation(m_db, *m_bankId);
    // Work in progress on another statement is dropped too, ticks included.
    close();
    return true;
}

// Empty without a message when nothing is open and the bank has no earlier reconciliation.
std::optional<ReconReportData> BankRecModel::reportData()
{
    std::optional<ReconReportData> data;
    storeOrShowRefusal(m_prompts, [&] {
        if (m_recon)
            data = openReconReport(m_db, *m_recon);
        else if (m_last)
            data = finishedReconReport(m_db, m_last->id);
    });
    return data;
}

int BankRecModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_recon ? 0 : int(m_recon->items().size());
}

int BankRecModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BankRecModel::data(const QModelIndex &index, int role) const
{
    if (!m_recon || index.row() < 0 || index.row() >= rowCount()) return {};
    const ReconItem &item = m_recon->items()[size_t(index.row())];
    if (role == Qt::CheckStateRole && index.column() == ClearedColumn)
        return m_recon->ticked(size_t(index.row())) ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole && (index.column() == DepositColumn ||
                                          index.column() == PaymentColumn || index.column() == NumberColumn))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    const AmountFormatter money;
    switch (index.column()) {
    case DateColumn:
        return formatShortDate(item.date);
    case NumberColumn:
        return item.jvNumber;
    case DescriptionColumn:
        return item.description;
    case DepositColumn:
        // The sign picks the column: -12.50 leaves Deposit empty and appears as 12.50 under
        // Payment, while a zero amount counts as a deposit.
        return item.amount.isNegative() ? QString() : money.parens(item.amount);
    case PaymentColumn:
        return item.amount.isNegative() ? money.parens(-item.amount) : QString();
    case LineColumn:
        return item.bankLineId ? formatShortDate(item.lineDate) + u' ' + item.lineText : QString();
    default:
        return {};
    }
}

QVariant BankRecModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // In the order of the Column enum, which indexes this array; a new column needs its title at
    // the same place.
    static const char *titles[] = {"Cleared", "Date",    "JV no.",        "Description",
                                   "Deposit", "Payment", "Statement line"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section]) : QVariant();
}

} // namespace kor
