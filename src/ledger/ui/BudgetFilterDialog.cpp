/*
 * Lets the user pick an account type and a year, and turns the choice into a BudgetListFilter. A
 * ticked "All" and a year of -1 mean the same thing, so the handlers of the two boxes keep them in
 * step, each blocking the other box's signals while it writes. The dialog can be run repeatedly:
 * exec() restores the earlier choice unless the dialog is accepted, and filter() reads the widgets
 * as they stand.
 */
#include "ledger/ui/BudgetFilterDialog.h"

#include "common/AccountType.h"
#include "widgets/GuardedConnect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kor {

// A fiscal year of 0 or less counts as not known, and 1997 takes its place.
BudgetFilterDialog::BudgetFilterDialog(int fiscalYear, QWidget *parent)
    : QDialog(parent), m_type(new QComboBox), m_year(new QSpinBox),
      m_all(new QCheckBox(QStringLiteral("All"))), m_fiscalYear(fiscalYear > 0 ? fiscalYear : 1997)
{
    setObjectName(QStringLiteral("frmGLBudgetFilter"));
    setWindowTitle(QStringLiteral("GL Budget Filter"));
    m_type->addItem(QString());
    for (int code = 1; code <= 5; ++code)
        m_type->addItem(accountTypeCaption(code), code);
    // The minimum stands for "<All>".
    m_year->setRange(-1, 2050);
    m_year->setSpecialValueText(QStringLiteral("<All>"));
    guardedConnect(m_all, &QCheckBox::toggled, this, [this](bool all) {
        const QSignalBlocker block(m_year);
        m_year->setValue(all ? -1 : m_fiscalYear);
    });
    // One step up from -1 lands on 0 while "All" is still ticked, and the box then jumps to the
    // fiscal year: with 2024, "<All>" becomes 2024 and "All" is cleared. The tick is worked out
    // from the box and not from `value`, which that jump has made stale.
    guardedConnect(m_year, &QSpinBox::valueChanged, this, [this](int value) {
        const QSignalBlocker block(m_all);
        if (value == 0 && m_all->isChecked()) m_year->setValue(m_fiscalYear);
        m_all->setChecked(m_year->value() < 0);
    });
    auto *yearRow = new QHBoxLayout;
    yearRow->addWidget(m_year);
    yearRow->addWidget(m_all);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Type:"), m_type);
    form->addRow(QStringLiteral("Year:"), yearRow);
    auto *ok = new QPushButton(QStringLiteral("OK"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    auto *resetButton = new QPushButton(QStringLiteral("&Reset"));
    ok->setDefault(true);
    guardedConnect(ok, &QPushButton::clicked, this, &QDialog::accept);
    guardedConnect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    guardedConnect(resetButton, &QPushButton::clicked, this, &BudgetFilterDialog::reset);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(resetButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    reset();
}

void BudgetFilterDialog::reset()
{
    m_type->setCurrentIndex(0);
    m_all->setChecked(true);
    const QSignalBlocker block(m_year);
    m_year->setValue(-1);
}

BudgetListFilter BudgetFilterDialog::filter() const
{
    BudgetListFilter f;
    // Index 0 is the blank entry and leaves the type unset.
    if (m_type->currentIndex() > 0) f.accountType = m_type->currentData().toInt();
    if (!m_all->isChecked() && m_year->value() >= 0) f.year = m_year->value();
    return f;
}

int BudgetFilterDialog::exec()
{
    // Cancel puts everything back as it was when the dialog was shown.
    const int type = m_type->currentIndex();
    const bool all = m_all->isChecked();
    const int year = m_year->value();
    const int result = QDialog::exec();
    if (result != Accepted) {
        m_type->setCurrentIndex(type);
        // Both are blocked because their handlers write to each other: unticking "All" would put
        // the fiscal year in the year box.
        const QSignalBlocker blockAll(m_all);
        const QSignalBlocker blockYear(m_year);
        m_all->setChecked(all);
        m_year->setValue(year);
    }
    return result;
}

} // namespace kor
