// The Bank Reconciliation window (frmBankRec) without widgets: the bank
// picked (and held against a second user reconciling it), the statement
// date and ending balance typed or taken from the newest statement, the
// uncleared records to that date with their ticks, the cleared balance and
// difference as they change, Finish at 0.00 and Undo of the last one.
#pragma once

#include "banking/BankReports.h"
#include "banking/Banks.h"
#include "session/Prompts.h"

#include <QAbstractTableModel>
#include <memory>

namespace kor {

class BankRecModel : public QAbstractTableModel
{
public:
    enum Column
    {
        ClearedColumn,
        DateColumn,
        NumberColumn,
        DescriptionColumn,
        DepositColumn,
        PaymentColumn,
        LineColumn,
        ColumnCount
    };

    BankRecModel(Database &db, Prompts &prompts, QObject *parent = nullptr);
    ~BankRecModel() override;

    const std::vector<BankRow> &banks() const { return m_banks; }
    std::optional<int> bankId() const { return m_bankId; }
    // Takes the bank (refused when another user reconciles it) and fills in
    // the newest statement's date and ending balance where it gives them.
    bool setBank(std::optional<int> bankId);
    const QString &dateText() const { return m_dateText; }
    const QString &balanceText() const { return m_balanceText; }
    void setDateText(const QString &text) { m_dateText = text; }
    void setBalanceText(const QString &text);
    // Lists the uncleared records to the typed date; the error shown when
    // the date or the balance cannot be read.
    bool open();
    bool isOpen() const { return m_recon != nullptr; }
    const Reconciliation *reconciliation() const { return m_recon.get(); }

    void toggle(int row);
    void tickAll(bool on);

    QString lastText() const;    // "Last reconciled to ... at ..."
    QString clearedText() const; // the cleared balance
    QString differenceText() const;
    QString countText() const;
    bool canFinish() const { return m_recon && m_recon->difference().isZero(); }
    // Stores it; the information shown. False (with the reason) when refused.
    bool finish();
    // Asks, then undoes the bank's last reconciliation.
    bool undo();
    bool canUndo() const { return m_bankId && m_last.has_value(); }
    // The report of the reconciliation being worked on, or else of the last one.
    std::optional<ReconReportData> reportData();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void close();
    void tellCaptions();

    Database &m_db;
    Prompts &m_prompts;
    LockOwnerId m_owner;
    std::vector<BankRow> m_banks;
    std::optional<int> m_bankId;
    std::unique_ptr<BankReconLock> m_lock;
    std::optional<ReconSummary> m_last;
    QString m_dateText, m_balanceText;
    std::unique_ptr<Reconciliation> m_recon;

public:
    // Told when the cleared balance or difference changed.
    std::function<void()> figuresChanged;
};

} // namespace kor
