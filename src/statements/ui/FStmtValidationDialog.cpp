/*
 * Shows a validation result as three captioned tables above OK and Cancel. The constructor does
 * all the work: it builds each table through entryList, which copies the texts into table items,
 * so the result need not outlive the call. Pixel sizes are multiplied by the scale factor, and the
 * answer is the dialog's accepted or rejected state.
 */
#include "statements/ui/FStmtValidationDialog.h"
#include "widgets/GuardedConnect.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace kor {

namespace {

QTableWidget *entryList(const std::vector<ValidationEntry> &entries, double scale, QWidget *parent)
{
    // At least one row, so that an empty list still shows a blank line under its headings.
    auto *table = new QTableWidget(std::max<int>(1, int(entries.size())), 3, parent);
    table->setHorizontalHeaderLabels(
        {QStringLiteral("Account no."), QStringLiteral("Name"), QStringLiteral("Type")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Never narrower than the column's caption or an account number.
    const QFontMetrics captions(table->horizontalHeader()->font());
    const QFontMetrics cells(table->font());
    table->setColumnWidth(0, std::max({int(std::lround(70 * scale)),
                                       captions.horizontalAdvance(QStringLiteral("Account no.")) + 16,
                                       cells.horizontalAdvance(QStringLiteral("0000-AAAAA")) + 12}));
    // At a scale of 1.5 this is 439.5, rounded to 440. The type column takes whatever width is
    // left.
    table->setColumnWidth(1, int(std::lround(293 * scale)));
    table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < int(entries.size()); ++row) {
        const ValidationEntry &e = entries[size_t(row)];
        // The table takes ownership of its items.
        table->setItem(row, 0, new QTableWidgetItem(e.account));
        table->setItem(row, 1, new QTableWidgetItem(e.name));
        table->setItem(row, 2, new QTableWidgetItem(e.typeName));
    }
    const int rowHeight = table->verticalHeader()->defaultSectionSize();
    // Room for the header, three rows and the frame above and below; longer lists scroll, and the
    // three tables stay equally high.
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height() + 3 * rowHeight +
                          2 * table->frameWidth());
    return table;
}

} // namespace

FStmtValidationDialog::FStmtValidationDialog(const StatementValidation &result, double scaleFactor,
                                             QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(result.caption);
    auto *layout = new QVBoxLayout(this);
    // Pairs each caption with its list and fixes the order from top to bottom. The pointers into
    // the result are used only within this constructor.
    const std::pair<const char *, const std::vector<ValidationEntry> *> lists[] = {
        {"Accounts missing:", &result.missing},
        {"Accounts occurring more than once:", &result.moreThanOnce},
        {"Account type discrepancy:", &result.typeDiscrepancy},
    };
    for (const auto &[caption, entries] : lists) {
        layout->addWidget(new QLabel(QString::fromLatin1(caption), this));
        layout->addWidget(entryList(*entries, scaleFactor, this));
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    guardedConnect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    guardedConnect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Comes last because the height is taken from sizeHint, which has to include all the widgets
    // added above. Only the width is scaled.
    resize(int(std::lround(522 * scaleFactor)), sizeHint().height());
}

} // namespace kor
