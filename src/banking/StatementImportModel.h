// The statement import dialog's model: choose the bank and the file, set the
// bank's CSV mapping when the file is CSV (kept for the next import), see
// every line previewed as new or already imported, then import. Nothing is
// stored before Import, and a file for another account is stored only when
// the user says it belongs to this bank after all.
#pragma once

#include "banking/StatementImport.h"
#include "session/Prompts.h"

#include <optional>

namespace kor {

class StatementImportModel
{
public:
    StatementImportModel(Database &db, Prompts &prompts, std::optional<int> bankId = std::nullopt);

    std::vector<std::pair<int, QString>> bankChoices() const;
    std::optional<int> bankId() const { return m_bankId; }
    // Choosing another bank reads the file again against it.
    void setBank(int bankId);

    // Reads the file; a file that cannot be read is told and the preview
    // emptied. True when a preview stands.
    bool setFile(const QString &fileName);
    const QString &fileName() const { return m_fileName; }
    // The file is read as CSV: the mapping applies to it.
    bool isCsv() const { return m_csv; }
    // The bank's mapping, or a starting one when it has none.
    const CsvMapping &mapping() const { return m_mapping; }
    // A changed mapping reads the CSV file again.
    bool setMapping(const CsvMapping &mapping);

    const std::optional<StatementPreview> &preview() const { return m_preview; }
    // The line of the preview as the grid shows it.
    enum Column
    {
        Date,
        Amount,
        Description,
        Payee,
        Reference,
        State,
        ColumnCount
    };
    static QString columnCaption(int column);
    int rowCount() const { return m_preview ? int(m_preview->lines.size()) : 0; }
    QString cell(int row, int column) const;
    bool rowIsNew(int row) const;
    // "12 lines: 10 new, 2 imported before." and the file's account and balance.
    QString summary() const;
    // Why the preview cannot be imported, empty when it can.
    QString problem() const { return m_problem; }

    // Stores the new lines (asking first for a file of another account) and
    // keeps the CSV mapping; true when something was stored.
    bool importFile();
    const std::optional<ImportOutcome> &outcome() const { return m_outcome; }

private:
    void read();

    Database &m_db;
    Prompts &m_prompts;
    std::optional<int> m_bankId;
    QString m_fileName;
    bool m_csv = false;
    CsvMapping m_mapping;
    bool m_mappingStored = false;
    std::optional<StatementPreview> m_preview;
    std::optional<ImportOutcome> m_outcome;
    QString m_problem;
};

} // namespace kor
