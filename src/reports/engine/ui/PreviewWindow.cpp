/*
 * Binds the preview model to a toolbar and a scrolled page image, and drives page layout from a
 * timer. Buttons and the zoom box call the model, whose notifyChanged signal runs refresh, which
 * copies the model's state back into the widgets. Showing the window lays out the first page and
 * starts the timer; closing it stops the timer and then releases the report. Printing and saving
 * work on the model's own pages and lay out or read them directly, so both call refresh
 * themselves.
 */
#include "reports/engine/ui/PreviewWindow.h"

#include "widgets/FocusReturn.h"

#include "database/OutputFile.h"
#include "reports/engine/PdfFile.h"
#include "reports/engine/render/PainterRenderer.h"
#include "reports/engine/ui/PreviewPrompts.h"
#include "reports/engine/ui/ReportPrinter.h"
#include "session/PrinterCheck.h"
#include "widgets/GuardedConnect.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kor {

namespace {

// Layout runs in slices from the event loop rather than on a worker thread:
// a report's rows are read through the company's database connection, which
// belongs to the thread that opened it, and a slice of ~30 ms keeps the
// window responsive while the first page shows at once.
constexpr int LayoutSliceMs = 30;

QToolButton *iconButton(QWidget *parent, QStyle::StandardPixmap icon, const QString &hint, const char *name)
{
    auto *button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(hint);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QToolButton *textButton(QWidget *parent, const QString &text, const char *name)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

// The model takes over `pages`, while `prompts` is only borrowed and must outlive the window. The
// widgets are built before notifyChanged is connected, so that signal cannot run refresh while the
// widget pointers are still null.
PreviewWindow::PreviewWindow(std::unique_ptr<ReportPages> pages, const QString &applicationTitle,
                             PreviewPrompts &prompts, QWidget *parent)
    : QWidget(parent, Qt::Window), m_model(std::move(pages), applicationTitle), m_prompts(prompts)
{
    setWindowTitle(m_model.caption());
    buildToolbar();
    // Qt gives a null pointer when there is no primary screen; the placement is then worked out
    // for a 1024 x 768 screen with an empty available area.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const PreviewModel::Placement placement = PreviewModel::windowPlacement(
        screen ? screen->geometry() : QRect(0, 0, 1024, 768), screen ? screen->availableGeometry() : QRect());
    resize(placement.size);
    if (placement.topLeft) move(*placement.topLeft);

    guardedConnect(&m_model, &PreviewModel::notifyChanged, this, &PreviewWindow::refresh);
    // Single shot, so the next slice is queued only after the current one has returned and slices
    // cannot pile up.
    m_layoutTimer.setSingleShot(true);
    guardedConnect(&m_layoutTimer, &QTimer::timeout, this, &PreviewWindow::layOutSlice);
}

// Defined here and not in the header, because the header only forward-declares QPrinter and the
// unique_ptr needs the complete type to delete it.
PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::buildToolbar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    m_first = iconButton(bar, QStyle::SP_MediaSkipBackward, QStringLiteral("First Page"), "firstPage");
    m_previous =
        iconButton(bar, QStyle::SP_MediaSeekBackward, QStringLiteral("Previous Page"), "previousPage");
    m_indicator = new QLabel(m_model.pageIndicator(), bar);
    m_indicator->setObjectName(QStringLiteral("pageIndicator"));
    m_indicator->setMinimumWidth(110);
    m_indicator->setAlignment(Qt::AlignCenter);
    m_next = iconButton(bar, QStyle::SP_MediaSeekForward, QStringLiteral("Next Page"), "nextPage");
    m_last = iconButton(bar, QStyle::SP_MediaSkipForward, QStringLiteral("Last Page"), "lastPage");
    auto *zoomLabel = new QLabel(QStringLiteral("Zoom"), bar);
    m_zoom = new QSpinBox(bar);
    m_zoom->setObjectName(QStringLiteral("zoom"));
    m_zoom->setRange(PreviewModel::MinZoom, PreviewModel::MaxZoom);
    m_zoom->setSingleStep(PreviewModel::ZoomStep);
    m_zoom->setSuffix(QStringLiteral(" %"));
    m_zoom->setValue(100);
    m_print = textButton(bar, QStringLiteral("Print"), "print");
    m_savePdf = textButton(bar, QStringLiteral("Save as PDF..."), "saveAsPdf");
    for (QWidget *w : std::initializer_list<QWidget *>{m_first, m_previous, m_indicator, m_next, m_last})
        row->addWidget(w);
    row->addSpacing(16);
    row->addWidget(zoomLabel);
    row->addWidget(m_zoom);
    row->addSpacing(16);
    row->addWidget(m_print);
    row->addWidget(m_savePdf);
    row->addStretch(1);

    m_page = new QLabel;
    m_page->setObjectName(QStringLiteral("pageView"));
    m_page->setAlignment(Qt::AlignCenter);
    m_page->setBackgroundRole(QPalette::Dark); // the sheet stands out from its surround
    m_page->setAutoFillBackground(true);
    m_scroll = new QScrollArea(this);
    // The label was made without a parent; setWidget hands its ownership to the scroll area.
    m_scroll->setWidget(m_page);
    // Lets the label grow to fill the viewport, so a page smaller than the window sits centred on
    // the dark surround.
    m_scroll->setWidgetResizable(true);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(m_scroll, 1);

    // Connected only after the zoom box has its range and its value of 100, so that setting it up
    // does not call the model. The closing refresh then gives the buttons their first state.
    guardedConnect(m_first, &QToolButton::clicked, &m_model, &PreviewModel::first);
    guardedConnect(m_previous, &QToolButton::clicked, &m_model, &PreviewModel::previous);
    guardedConnect(m_next, &QToolButton::clicked, &m_model, &PreviewModel::next);
    guardedConnect(m_last, &QToolButton::clicked, &m_model, &PreviewModel::last);
    guardedConnect(m_zoom, &QSpinBox::valueChanged, &m_model, &PreviewModel::setZoom);
    guardedConnect(m_print, &QToolButton::clicked, this, &PreviewWindow::print);
    guardedConnect(m_savePdf, &QToolButton::clicked, this, &PreviewWindow::saveAsPdf);
    refresh();
}

void PreviewWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A preview that would come up minimized is restored, clearing just that flag and keeping the
    // others, such as maximized.
    if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
    m_model.show();
    // A show event can come more than once in a window's life; the page count check keeps a later
    // one from laying out page 1 again.
    if (m_model.pageCount() == 0) m_model.layOutSlice(0); // page 1 at once, the rest from the event loop
    if (!m_model.isComplete()) m_layoutTimer.start(0);
}

void PreviewWindow::layOutSlice()
{
    // A true result asks for another slice. The zero delay lets Qt handle waiting window events
    // first, so clicks and repaints get their turn between slices.
    if (m_model.layOutSlice(LayoutSliceMs)) m_layoutTimer.start(0);
}

void PreviewWindow::refresh()
{
    m_indicator->setText(m_model.pageIndicator());
    m_first->setEnabled(m_model.canFirst());
    m_previous->setEnabled(m_model.canPrevious());
    m_next->setEnabled(m_model.canNext());
    m_last->setEnabled(m_model.canLast());
    // Setting a different value makes the box emit valueChanged, which hands the model the number
    // it already holds. The comparison skips this when both agree, as they do after the user has
    // turned the box.
    if (m_zoom->value() != m_model.zoom()) m_zoom->setValue(m_model.zoom());
    const bool ready = m_model.hasCurrentPage();
    m_print->setEnabled(ready);
    m_savePdf->setEnabled(ready);
    // Render only when what shows changes, not on every page laid out.
    if (!ready || (m_shownPage == m_model.currentPage() && m_shownZoom == m_model.zoom())) return;
    // With page 3 shown at 100 %, a notice that page 9 has been laid out ends above after updating
    // the buttons and the indicator; a change to another zoom or page gets here and draws the
    // image again.
    m_shownPage = m_model.currentPage();
    m_shownZoom = m_model.zoom();
    // The model's zoom is a percentage and the renderer takes a factor, so 150 is passed as 1.5.
    // The fallback of 96 keeps a non-positive screen resolution out of the scaling.
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
    m_page->setPixmap(
        QPixmap::fromImage(renderPageImage(m_model.currentPageData(), m_model.zoom() / 100.0, dpi)));
}

// Runs in a fixed order: a printer must exist, all pages are laid out, the user chooses, the
// target file is checked, and only then do jobs go out. Each early return leaves the job count of
// the previous run in place.
void PreviewWindow::print()
{
    ReportPages *pages = m_model.pagesOf();
    if (!pages) return;
    if (!m_prompts.PrinterInstalled()) {
        m_prompts.error(this, noPrinterMessage());
        return;
    }
    pages->layOutAll(); // the dialog's range needs the page count
    refresh();
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!m_prompts.choosePrinter(this, *m_printer, m_model.printSetup())) return;
    // Printing to a file writes straight at the chosen name: never onto a company's own file.
    if (const QString file = m_printer->outputFileName(); !file.isEmpty()) {
        // An empty answer means there is no objection; otherwise it is the reason shown to the
        // user. The check has to follow the dialog, where the file name is chosen, and precede
        // printReport, which starts writing.
        if (const QString no = companyFileRefusal(file); !no.isEmpty()) {
            m_prompts.error(this, QStringLiteral("Cannot print to \"%1\": %2.").arg(file, no));
            return;
        }
    }
    // Printing blocks the event loop, so the callback uses repaint, which draws at once, where
    // update would wait for the loop.
    const PrintJobs done = printReport(*m_printer, *pages, [this] { repaint(); });
    m_lastPrintJobs = done.jobs;
    if (done.jobs == 0)
        m_prompts.error(this, QStringLiteral("The report could not be sent to the printer \"%1\".")
                                  .arg(m_printer->printerName()));
}

void PreviewWindow::saveAsPdf()
{
    ReportPages *pages = m_model.pagesOf();
    if (!pages) return;
    const QString path = m_prompts.choosePdfFile(this, pdfFileName(m_reportTitle));
    if (path.isEmpty()) return;
    const QString error = writePdfFile(path, *pages);
    // Writing takes the pages by non-const reference and may lay out more of them, so the
    // indicator and buttons are brought up to date before any error box opens.
    refresh();
    if (!error.isEmpty()) m_prompts.error(this, QStringLiteral("Cannot write \"%1\": %2.").arg(path, error));
}

QString PreviewWindow::pdfFileName(const QString &title)
{
    QString name;
    for (const QChar c : title)
        name += c.isPrint() && !QStringLiteral("/\\:*?\"<>|").contains(c) ? c : QChar(u' ');
    name = name.simplified();
    return (name.isEmpty() ? QStringLiteral("report") : name) + QStringLiteral(".pdf");
}

void PreviewWindow::closeEvent(QCloseEvent *event)
{
    // The timer stops first, so no queued slice runs on a released report. The report is let go
    // here, ahead of the window's own deletion.
    m_layoutTimer.stop();
    m_model.release();
    QWidget::closeEvent(event);
}

void PreviewWindow::showAndWait(std::unique_ptr<ReportPages> pages, const QString &applicationTitle,
                                PreviewPrompts &prompts, const QString &reportTitle)
{
    const FocusReturn back; // to the window that asked for the report
    // The window has no parent and deletes itself on close, so nothing here deletes it; the
    // QPointer turns null when it goes.
    QPointer<PreviewWindow> window = new PreviewWindow(std::move(pages), applicationTitle, prompts);
    window->setReportTitle(reportTitle);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QEventLoop loop;
    // Waits for the window's destruction, not just its closing: when the loop ends this way, the
    // borrowed `prompts` is no longer used and the caller may let it go.
    guardedConnect(window.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    window->raise();
    window->activateWindow();
    loop.exec();
}

} // namespace kor
