/*
 * Builds the dialog that imports a bank's statement file and keeps its widgets in step with a
 * StatementImportModel, which does the reading and storing. User actions follow one path: change
 * the model (its bank, file or column mapping), then redraw from it with showMapping and
 * showPreview. The mapping fields are the exception, as what is typed there reaches the model only
 * through applyMapping. The constructor runs both redraws once, so the dialog shows the model's
 * state before a file is chosen.
 */
#include "banking/ui/StatementImportDialog.h"
#include "widgets/GuardedConnect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kor {

namespace {

// Makes the spin box for a CSV column number. Columns count from 1, so the minimum, 0, stands for
// a column the file does not have and is shown as "none".
QSpinBox *columnBox(const char *name)
{
    auto *box = new QSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, 99);
    box->setSpecialValueText(QStringLiteral("none"));
    return box;
}

} // namespace

StatementImportDialog::StatementImportDialog(Database &db, Prompts &prompts, std::optional<int> bankId,
                                             QWidget *parent)
    : QDialog(parent), m_model(db, prompts, bankId)
{
    setObjectName(QStringLiteral("dlgStatementImport"));
    setWindowTitle(tr("Import Bank Statement"));

    m_bank = new QComboBox;
    m_bank->setObjectName(QStringLiteral("cboBank"));
    for (const auto &[id, name] : m_model.bankChoices())
        m_bank->addItem(name, id);
    // findData gives -1 for a bank that is not in the list; max turns that into 0, the first
    // entry, where -1 would clear the selection.
    if (m_model.bankId()) m_bank->setCurrentIndex(std::max(0, m_bank->findData(*m_model.bankId())));
    m_file = new QLineEdit;
    m_file->setObjectName(QStringLiteral("editFile"));
    m_file->setReadOnly(true);
    auto *browse = new QPushButton(tr("&Browse..."));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    auto *top = new QFormLayout;
    top->addRow(tr("&Bank:"), m_bank);
    auto *fileLabel = new QLabel(tr("&File:"));
    // The file field is read-only, so the label's shortcut goes to the Browse button instead.
    fileLabel->setBuddy(browse);
    top->addRow(fileLabel, fileRow);

    m_mappingBox = new QGroupBox(tr("CSV columns of this bank (kept for its next file)"));
    m_delimiter = new QLineEdit;
    m_delimiter->setObjectName(QStringLiteral("editDelimiter"));
    m_delimiter->setMaxLength(1);
    m_headerRows = columnBox("spnHeaderRows");
    // This box holds a count, where 0 is an ordinary value. Clearing the special text makes it
    // show 0 instead of "none".
    m_headerRows->setSpecialValueText(QString());
    m_dateColumn = columnBox("spnDateColumn");
    m_dateFormat = new QLineEdit;
    m_dateFormat->setObjectName(QStringLiteral("editDateFormat"));
    m_dateFormat->setMaxLength(20);
    m_amountColumn = columnBox("spnAmountColumn");
    m_debitColumn = columnBox("spnDebitColumn");
    m_creditColumn = columnBox("spnCreditColumn");
    m_decimalComma = new QCheckBox(tr("Decimal &comma (1.234,56)"));
    m_decimalComma->setObjectName(QStringLiteral("chkDecimalComma"));
    m_descriptionColumn = columnBox("spnDescriptionColumn");
    m_payeeColumn = columnBox("spnPayeeColumn");
    m_referenceColumn = columnBox("spnReferenceColumn");
    auto *grid = new QGridLayout(m_mappingBox);
    // Puts a caption and its field side by side: column n here takes grid columns 2n and 2n + 1,
    // so place(1, 2, ...) fills grid columns 4 and 5 of row 1.
    const auto place = [grid](int row, int column, const QString &caption, QWidget *w) {
        grid->addWidget(new QLabel(caption), row, column * 2);
        grid->addWidget(w, row, column * 2 + 1);
    };
    place(0, 0, tr("Delimiter:"), m_delimiter);
    place(0, 1, tr("Header rows:"), m_headerRows);
    place(0, 2, tr("Date column:"), m_dateColumn);
    place(0, 3, tr("Date format:"), m_dateFormat);
    place(1, 0, tr("Amount column:"), m_amountColumn);
    place(1, 1, tr("or Debit column:"), m_debitColumn);
    place(1, 2, tr("Credit column:"), m_creditColumn);
    // The check box has its own caption, so it spans both grid columns, 6 and 7, of the fourth
    // pair.
    grid->addWidget(m_decimalComma, 1, 6, 1, 2);
    place(2, 0, tr("Description column:"), m_descriptionColumn);
    place(2, 1, tr("Payee column:"), m_payeeColumn);
    place(2, 2, tr("Reference column:"), m_referenceColumn);
    auto *apply = new QPushButton(tr("&Read Again"));
    apply->setObjectName(QStringLiteral("btnApplyMapping"));
    grid->addWidget(apply, 2, 6, 1, 2);

    m_grid = new QTableWidget(0, StatementImportModel::ColumnCount);
    m_grid->setObjectName(QStringLiteral("grdPreview"));
    QStringList captions;
    for (int c = 0; c < StatementImportModel::ColumnCount; ++c)
        captions << StatementImportModel::columnCaption(c);
    m_grid->setHorizontalHeaderLabels(captions);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(StatementImportModel::Description, QHeaderView::Stretch);
    m_summary = new QLabel;
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setWordWrap(true);

    auto *buttons = new QDialogButtonBox;
    // The accept role only makes the button box emit accepted, which runs importFile. Nothing
    // there calls accept(), so the dialog stays open after an import until it is closed.
    m_import = buttons->addButton(tr("&Import"), QDialogButtonBox::AcceptRole);
    m_import->setObjectName(QStringLiteral("btnImport"));
    buttons->addButton(QDialogButtonBox::Close);
    guardedConnect(buttons, &QDialogButtonBox::accepted, this, &StatementImportDialog::importFile);
    guardedConnect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_mappingBox);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_summary);
    layout->addWidget(buttons);

    guardedConnect(browse, &QPushButton::clicked, this, &StatementImportDialog::browse);
    guardedConnect(apply, &QPushButton::clicked, this, &StatementImportDialog::applyMapping);
    // activated fires for the user's choice only, not for setCurrentIndex. The mapping belongs to
    // the bank, so both the fields and the preview are redrawn.
    guardedConnect(m_bank, &QComboBox::activated, this, [this](int index) {
        m_model.setBank(m_bank->itemData(index).toInt());
        showMapping();
        showPreview();
    });
    // This has to come after the layout has given m_mappingBox a parent: setVisible(true) on a
    // widget without one would open it as a window of its own.
    showMapping();
    showPreview();
    resize(900, 560);
}

void StatementImportDialog::browse()
{
    const QString file =
        QFileDialog::getOpenFileName(this, tr("Bank Statement"), QString(),
                                     tr("Bank statements (*.ofx *.qfx *.xml *.csv *.txt);;All files (*)"));
    if (!file.isEmpty()) openFile(file);
}

void StatementImportDialog::openFile(const QString &fileName)
{
    m_file->setText(fileName);
    m_model.setFile(fileName);
    showMapping();
    showPreview();
}

// Builds a whole CsvMapping from the fields and hands it to the model, then redraws the preview.
// The fields are not reloaded, so they keep what the user typed.
void StatementImportDialog::applyMapping()
{
    CsvMapping m;
    // front() needs a character, so an empty field is read as a comma.
    m.delimiter = m_delimiter->text().isEmpty() ? QChar(u',') : m_delimiter->text().front();
    m.headerRows = m_headerRows->value();
    m.dateColumn = m_dateColumn->value();
    m.dateFormat = m_dateFormat->text().trimmed();
    m.amountColumn = m_amountColumn->value();
    m.debitColumn = m_debitColumn->value();
    m.creditColumn = m_creditColumn->value();
    m.decimalComma = m_decimalComma->isChecked();
    m.descriptionColumn = m_descriptionColumn->value();
    m.payeeColumn = m_payeeColumn->value();
    m.referenceColumn = m_referenceColumn->value();
    m_model.setMapping(m);
    showPreview();
}

// Copies the model's mapping into the fields, the reverse of applyMapping; a field added to one
// has to be added to the other. Edits not yet applied are overwritten.
void StatementImportDialog::showMapping()
{
    const CsvMapping &m = m_model.mapping();
    m_delimiter->setText(QString(m.delimiter));
    m_headerRows->setValue(m.headerRows);
    m_dateColumn->setValue(m.dateColumn);
    m_dateFormat->setText(m.dateFormat);
    m_amountColumn->setValue(m.amountColumn);
    m_debitColumn->setValue(m.debitColumn);
    m_creditColumn->setValue(m.creditColumn);
    m_decimalComma->setChecked(m.decimalComma);
    m_descriptionColumn->setValue(m.descriptionColumn);
    m_payeeColumn->setValue(m.payeeColumn);
    m_referenceColumn->setValue(m.referenceColumn);
    m_mappingBox->setVisible(m_model.isCsv());
}

// Rebuilds the grid, the summary and the state of the Import button from the model. Call it after
// each change to the model, or the button may not fit the lines shown.
void StatementImportDialog::showPreview()
{
    const int rows = m_model.rowCount();
    m_grid->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        const bool fresh = m_model.rowIsNew(row);
        for (int column = 0; column < StatementImportModel::ColumnCount; ++column) {
            auto *item = new QTableWidgetItem(m_model.cell(row, column));
            if (column == StatementImportModel::Amount)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Lines imported before stay in the list but are drawn in the palette's disabled text
            // colour.
            if (!fresh) item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            // The grid takes ownership of the item and deletes the one it replaces, so repeated
            // redraws do not pile up items.
            m_grid->setItem(row, column, item);
        }
    }
    m_grid->resizeColumnToContents(StatementImportModel::Date);
    m_grid->resizeColumnToContents(StatementImportModel::Amount);
    m_grid->resizeColumnToContents(StatementImportModel::State);
    m_summary->setText(m_model.summary());
    // There may be no preview at all, so that is tested before its count is read. With zero new
    // lines the button stays disabled.
    m_import->setEnabled(m_model.preview() && m_model.preview()->newLines > 0);
}

void StatementImportDialog::importFile()
{
    m_model.importFile();
    showPreview();
}

} // namespace kor
