/*
 * Holds the state behind importing a statement: the chosen bank, the file, the CSV mapping and the
 * preview built from them. Changing the bank or the file, or the mapping of a CSV file, goes
 * through read(), which rebuilds the preview or leaves a problem text in its place. The grid and
 * the summary are answered from that preview, and importFile() stores it and then reads the file
 * again. A bank has to be set before a file can give a preview.
 */
#include "banking/StatementImportModel.h"

#include "banking/BankingError.h"
#include "banking/Banks.h"
#include "banking/StatementReaders.h"
#include "common/AmountFormatter.h"
#include "common/Dates.h"
#include "session/ProgramTexts.h"

#include <QFile>

namespace kor {

StatementImportModel::StatementImportModel(Database &db, Prompts &prompts, std::optional<int> bankId)
    : m_db(db), m_prompts(prompts)
{
    // Without a bank from the caller the first one listed is taken. With no banks at all m_bankId
    // stays empty, and read() answers with a problem text.
    if (!bankId) {
        const std::vector<BankRow> banks = listBanks(db);
        if (!banks.empty()) bankId = banks.front().id;
    }
    if (bankId) setBank(*bankId);
}

std::vector<std::pair<int, QString>> StatementImportModel::bankChoices() const
{
    std::vector<std::pair<int, QString>> choices;
    for (const BankRow &b : listBanks(m_db))
        choices.emplace_back(b.id, b.name);
    return choices;
}

void StatementImportModel::setBank(int bankId)
{
    m_bankId = bankId;
    const std::optional<CsvMapping> stored = bankCsvMapping(m_db, bankId);
    m_mapping = stored.value_or(CsvMapping{});
    // Remembered apart from the mapping itself, because a starting mapping looks the same in
    // m_mapping as a stored one; importFile() uses it to decide whether to save.
    m_mappingStored = stored.has_value();
    // No file is chosen yet when the constructor calls this, so nothing is read then.
    if (!m_fileName.isEmpty()) read();
}

bool StatementImportModel::setFile(const QString &fileName)
{
    m_fileName = fileName;
    read();
    return m_preview.has_value();
}

bool StatementImportModel::setMapping(const CsvMapping &mapping)
{
    m_mapping = mapping;
    // m_csv comes from the last read. For another format the mapping is only kept, as it has no
    // effect on the preview.
    if (m_csv) read();
    return m_preview.has_value();
}

void StatementImportModel::read()
{
    // Emptied before anything can fail, so that an early return or an exception cannot leave the
    // preview of the previous file or bank standing, ready to be imported.
    m_preview.reset();
    m_outcome.reset();
    m_problem.clear();
    if (!m_bankId) {
        m_problem = QStringLiteral("Choose the bank first.");
        return;
    }
    QFile file(m_fileName);
    QByteArray head;
    // A file that does not open leaves head empty and the format is told by the name alone; the
    // failure itself is reported when readStatementFile() opens the file again.
    if (file.open(QIODevice::ReadOnly)) head = file.read(4096);
    m_csv = detectStatementFormat(m_fileName, head) == StatementFormat::Csv;
    try {
        if (m_csv) {
            // An incomplete mapping is no error of the file, so no message box is shown: the text
            // goes to summary() while the user sets the columns.
            if (const QString problem = m_mapping.problem(); !problem.isEmpty()) {
                m_problem = problem + QStringLiteral(" Set the columns of this bank's CSV files.");
                return;
            }
        }
        m_preview =
            previewStatement(m_db, *m_bankId, m_fileName,
                             readStatementFile(m_fileName, m_csv ? std::optional(m_mapping) : std::nullopt));
    } catch (const StatementFileError &e) {
        m_problem = e.message();
        m_prompts.error(programTitle(), e.message());
    } catch (const BankingError &e) {
        m_problem = e.message();
        m_prompts.error(programTitle(), e.message());
    }
}

QString StatementImportModel::columnCaption(int column)
{
    // Indexed by Column, so the order must follow the enumerators: State is 5 and gives the sixth
    // caption.
    static const char *captions[] = {"Date", "Amount", "Description", "Payee", "Reference", "State"};
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(captions[column]) : QString();
}

QString StatementImportModel::cell(int row, int column) const
{
    // The row is checked while still signed, since a negative one would become a huge index in the
    // casts to size_t below.
    if (!m_preview || row < 0 || row >= rowCount()) return {};
    const BankStatementLine &l = m_preview->line(size_t(row));
    switch (column) {
    case Date:
        return formatShortDate(l.date);
    case Amount:
        return AmountFormatter().edit(l.amount);
    case Description:
        return l.description;
    case Payee:
        return l.payee;
    case Reference:
        return l.reference;
    case State:
        return m_preview->lines[size_t(row)].isNew ? QStringLiteral("New")
                                                   : QStringLiteral("Imported before");
    default:
        return {};
    }
}

bool StatementImportModel::rowIsNew(int row) const
{
    return m_preview && row >= 0 && row < rowCount() && m_preview->lines[size_t(row)].isNew;
}

QString StatementImportModel::summary() const
{
    // Without a preview the reason takes the place of the counts.
    if (!m_preview) return m_problem;
    const int total = rowCount();
    QString text = QStringLiteral("%1 line(s): %2 new, %3 imported before.")
                       .arg(total)
                       .arg(m_preview->newLines)
                       .arg(total - m_preview->newLines);
    const ParsedStatement &s = m_preview->statement;
    if (!s.accountNumber.isEmpty()) text += QStringLiteral(" Account %1.").arg(s.accountNumber);
    if (s.closingBalance)
        text += QStringLiteral(" Closing balance %1%2.")
                    .arg(AmountFormatter().edit(*s.closingBalance),
                         s.closingDate.isValid() ? QStringLiteral(" on ") + formatShortDate(s.closingDate)
                                                 : QString());
    if (!m_preview->otherAccount.isEmpty()) text += u' ' + otherAccountMessage(*m_preview);
    return text;
}

bool StatementImportModel::importFile()
{
    if (!m_preview) {
        if (!m_problem.isEmpty()) m_prompts.error(programTitle(), m_problem);
        return false;
    }
    bool confirmed = false;
    if (!m_preview->otherAccount.isEmpty()) {
        // Any answer but Yes leaves before a transaction is opened, with the preview still in
        // place.
        if (m_prompts.question(Icon::Warning, programTitle(),
                               otherAccountMessage(*m_preview) +
                                   QStringLiteral("\r\rImport it into this bank all the same?"),
                               Buttons::YesNo, Answer::No) != Answer::Yes)
            return false;
        confirmed = true;
    }
    const bool stored = storeOrShowRefusal(m_prompts, [&] {
        // Opened around both steps, so that the mapping is saved in the same transaction as the
        // lines that were read through it.
        Database::Transaction tx(m_db);
        m_outcome = importStatement(m_db, *m_preview, confirmed);
        // Written only when the bank has none or a different one; importing again with the same
        // columns leaves the stored mapping alone.
        if (m_csv && (!m_mappingStored || bankCsvMapping(m_db, *m_bankId) != m_mapping))
            saveBankCsvMapping(m_db, *m_bankId, m_mapping);
        tx.commit();
    });
    if (!stored) return false;
    m_mappingStored = m_csv;
    m_prompts.message(Icon::Information, programTitle(),
                      QStringLiteral("Imported %1 new line(s); %2 were imported before.")
                          .arg(m_outcome->added)
                          .arg(m_outcome->alreadyImported));
    // What is stored now shows as imported before.
    const std::optional<ImportOutcome> outcome = m_outcome;
    // read() resets m_outcome, hence the copy taken before it and put back after it.
    read();
    m_outcome = outcome;
    // A file with 12 lines that were all imported before still gets its message, "Imported 0 new
    // line(s); 12 were imported before.", but returns false.
    return m_outcome->added > 0;
}

} // namespace kor
