// The statement import dialog: the bank, the file, the CSV columns when the
// file is CSV, and a preview of every line (new ones apart from those
// imported before) before Import stores anything.
#pragma once

#include "banking/StatementImportModel.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace kor {

class StatementImportDialog : public QDialog
{
public:
    StatementImportDialog(Database &db, Prompts &prompts, std::optional<int> bankId,
                          QWidget *parent = nullptr);
    StatementImportModel &model() { return m_model; }
    // Reads a file as the Browse button does after the file is chosen.
    void openFile(const QString &fileName);
    void importFile();

private:
    void browse();
    void applyMapping();
    void showMapping();
    void showPreview();

    StatementImportModel m_model;
    QComboBox *m_bank;
    QLineEdit *m_file;
    QGroupBox *m_mappingBox;
    QLineEdit *m_delimiter;
    QSpinBox *m_headerRows, *m_dateColumn, *m_amountColumn, *m_debitColumn, *m_creditColumn;
    QSpinBox *m_descriptionColumn, *m_payeeColumn, *m_referenceColumn;
    QLineEdit *m_dateFormat;
    QCheckBox *m_decimalComma;
    QTableWidget *m_grid;
    QLabel *m_summary;
    QPushButton *m_import;
};

} // namespace kor
