/*
 * Edits one bank's record by way of m_model. The constructor fills the four fields from the
 * model's entry, and accept() copies them back and closes the dialog if the model's ok() agrees.
 * The two combo boxes carry record ids as item data, so the id and not the shown text is what
 * reaches the entry.
 */
#include "banking/ui/BankDialog.h"
#include "widgets/GuardedConnect.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kor {

BankDialog::BankDialog(Database &db, Prompts &prompts, std::optional<int> bankId, QWidget *parent)
    : QDialog(parent), m_model(db, prompts, bankId)
{
    setObjectName(QStringLiteral("dlgBank"));
    setWindowTitle(m_model.caption());
    m_name = new QLineEdit(m_model.entry.name);
    m_name->setObjectName(QStringLiteral("editBankName"));
    m_name->setMaxLength(40);
    m_account = new QComboBox;
    m_account->setObjectName(QStringLiteral("cboGLAccount"));
    // The blank entry's null QVariant is what accept() reads back as no account.
    m_account->addItem(QString(), QVariant());
    for (const auto &[id, text] : m_model.accountChoices())
        m_account->addItem(text, id);
    // findData() gives -1 for an id that is not among the choices; max() turns that into 0, so the
    // box shows the blank entry.
    if (m_model.entry.glAccountId)
        m_account->setCurrentIndex(std::max(0, m_account->findData(*m_model.entry.glAccountId)));
    m_currency = new QComboBox;
    m_currency->setObjectName(QStringLiteral("cboCurrency"));
    m_currency->addItem(QString(), QVariant());
    for (const auto &[id, text] : m_model.currencyChoices())
        m_currency->addItem(text, id);
    if (m_model.entry.currencyId)
        m_currency->setCurrentIndex(std::max(0, m_currency->findData(*m_model.entry.currencyId)));
    m_number = new QLineEdit(m_model.entry.accountNumber);
    m_number->setObjectName(QStringLiteral("editAccountNumber"));
    m_number->setMaxLength(40);

    auto *form = new QFormLayout;
    form->addRow(tr("Bank &Name:"), m_name);
    form->addRow(tr("&GL Account:"), m_account);
    form->addRow(tr("&Currency:"), m_currency);
    form->addRow(tr("Account N&umber:"), m_number);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // accept() is virtual, so naming QDialog's still runs the override below.
    guardedConnect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    guardedConnect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The name goes into the entry as it is typed, so that the caption() asked for next is worked
    // out from the new text.
    guardedConnect(m_name, &QLineEdit::textChanged, this, [this](const QString &name) {
        m_model.entry.name = name;
        setWindowTitle(m_model.caption());
    });
    resize(420, sizeHint().height());
}

// A false from ok() skips QDialog::accept(), which leaves the dialog open with the typed values in
// place.
void BankDialog::accept()
{
    m_model.entry.name = m_name->text();
    const QVariant account = m_account->currentData();
    m_model.entry.glAccountId = account.isNull() ? std::nullopt : std::optional<int>(account.toInt());
    const QVariant currency = m_currency->currentData();
    m_model.entry.currencyId = currency.isNull() ? std::nullopt : std::optional<int>(currency.toInt());
    m_model.entry.accountNumber = m_number->text();
    if (m_model.ok()) QDialog::accept();
}

} // namespace kor
