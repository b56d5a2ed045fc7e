// The report preview window: a toolbar (page navigation, the page indicator,
// zoom, Print, Save as PDF...) over the current page. Behaviour lives in
// PreviewModel; this binds widgets to it.
#pragma once

#include "reports/engine/PreviewModel.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace kor {

class PreviewPrompts;

class PreviewWindow : public QWidget
{
    Q_OBJECT
public:
    PreviewWindow(std::unique_ptr<ReportPages> pages, const QString &applicationTitle,
                  PreviewPrompts &prompts, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    // Shows the window non-modally and returns once it has closed; the window
    // deletes itself on close, releasing the report.
    static void showAndWait(std::unique_ptr<ReportPages> pages, const QString &applicationTitle,
                            PreviewPrompts &prompts, const QString &reportTitle = {});

    // The report's title, which Save as PDF proposes as the file name.
    void setReportTitle(const QString &title) { m_reportTitle = title; }
    // `title` as a file name: characters a file name cannot hold become
    // spaces; "report.pdf" when nothing is left.
    static QString pdfFileName(const QString &title);

    PreviewModel &model() { return m_model; }
    QToolButton *firstButton() const { return m_first; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *lastButton() const { return m_last; }
    QToolButton *printButton() const { return m_print; }
    QToolButton *savePdfButton() const { return m_savePdf; }
    QSpinBox *zoomBox() const { return m_zoom; }
    QLabel *pageIndicator() const { return m_indicator; }
    QLabel *pageView() const { return m_page; }
    // Number of print jobs sent by the last Print (for the status of a run).
    int lastPrintJobs() const { return m_lastPrintJobs; }

public Q_SLOTS:
    void print();
    void saveAsPdf();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolbar();
    void refresh();
    void layOutSlice();

    PreviewModel m_model;
    PreviewPrompts &m_prompts;
    // Kept for the life of the preview so a second Print starts from the
    // printer, range and copies chosen the first time.
    std::unique_ptr<QPrinter> m_printer;
    QTimer m_layoutTimer;
    QToolButton *m_first = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_last = nullptr;
    QToolButton *m_print = nullptr;
    QToolButton *m_savePdf = nullptr;
    QSpinBox *m_zoom = nullptr;
    QLabel *m_indicator = nullptr;
    QLabel *m_page = nullptr;
    QScrollArea *m_scroll = nullptr;
    int m_shownPage = 0;
    int m_shownZoom = 0;
    int m_lastPrintJobs = 0;
    QString m_reportTitle;
};

} // namespace kor
