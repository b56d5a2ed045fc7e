/*
 * Shows the model's figures as a grid of clickable charts and lets the user change the year, the
 * cash accounts and the opening choice. A handler that changes the figures changes the model first
 * and then rebuilds the charts from it, so the bars on screen match what hover texts and clicks
 * ask the model about. A database error from storing a choice or running a clicked command ends in
 * a prompt. Closing only hides the window, which can be refreshed and shown again.
 */
#include "glance/ui/GlanceWindow.h"

#include "glance/ChartDrawing.h"
#include "widgets/BusyCursor.h"
#include "widgets/GuardedConnect.h"
#include "widgets/HelpTopics.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

namespace kor {

namespace {

// Gives 0 when the environment has no company or its record has no fiscal year.
int fiscalYearOf(const AreaEnvironment &env)
{
    return env.context.company ? env.context.company->integer(u"FiscalYear").value_or(0) : 0;
}

} // namespace

GlanceWindow::GlanceWindow(AreaEnvironment env, const AreaCommands &areas, QWidget *parent)
    : RegisteredWindow(parent), m_env(env), m_areas(areas), m_model(*env.context.database, fiscalYearOf(env)),
      m_years(new QComboBox), m_grid(new QGridLayout)
{
    setObjectName(QStringLiteral("frmGlance"));
    setWindowTitle(GlanceModel::caption());
    auto *central = new QWidget;
    central->setObjectName(QStringLiteral("charts"));
    central->setLayout(m_grid);
    m_grid->setContentsMargins(4, 4, 4, 4);
    m_grid->setSpacing(4);
    setCentralWidget(central);
    buildMenus();
    auto *bar = addToolBar(GlanceModel::caption());
    bar->setMovable(false);
    bar->addWidget(new QLabel(QStringLiteral(" Year: ")));
    m_years->setObjectName(QStringLiteral("cboYear"));
    bar->addWidget(m_years);
    fillYears();
    // QComboBox emits activated for the user's choice, not for setCurrentIndex, so fillYears can
    // refill the box without starting another showYear. The year is read from the item before
    // showYear clears the items.
    guardedConnect(m_years, &QComboBox::activated, this,
                   [this](int i) { showYear(m_years->itemData(i).toInt()); });
    // Must come after buildMenus, because buildCharts uses m_cashAction, which is null until the
    // menu exists.
    buildCharts();
    resize(int(1100 * m_env.scaleFactor), int(780 * m_env.scaleFactor));
    m_env.windows.add(this);
}

GlanceWindow::~GlanceWindow()
{
    m_env.windows.remove(this);
}

void GlanceWindow::buildMenus()
{
    auto *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Save as..."), this, guarded(this, &GlanceWindow::saveAs));
    file->addAction(QStringLiteral("E&xit"), this, guarded(this, &QWidget::close));
    auto *view = menuBar()->addMenu(QStringLiteral("&View"));
    m_cashAction = view->addAction(QStringLiteral("&Cash Accounts..."), this,
                                   guarded(this, &GlanceWindow::chooseCashAccounts));
    QAction *atOpening = view->addAction(QStringLiteral("Show When the Company &Opens"));
    atOpening->setCheckable(true);
    // Set before the connection below, so that showing the stored choice does not write it back.
    atOpening->setChecked(m_model.showAtOpening());
    guardedConnect(atOpening, &QAction::toggled, this, [this](bool on) {
        try {
            m_model.setShowAtOpening(on);
        } catch (const DbError &e) {
            m_env.prompts.error(windowTitle(), e.message());
        }
    });
    view->addAction(QStringLiteral("&Refresh"), QKeySequence(Qt::Key_F5), this,
                    guarded(this, &GlanceWindow::refresh));
    auto *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("Company at a Glance &Help"), this, guarded([] { openHelpTopic(370); }));
}

void GlanceWindow::fillYears()
{
    m_years->clear();
    for (int year : m_model.years())
        m_years->addItem(QString::number(year), year);
    // findData gives -1 for a year that is not in the list, which leaves the box with nothing
    // selected.
    m_years->setCurrentIndex(m_years->findData(m_model.year()));
}

void GlanceWindow::buildCharts()
{
    // Taking an item out of the layout does not delete its widget, so both are deleted here;
    // otherwise the old views would stay on the page under the new ones.
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int cell = 0;
    for (ChartKind kind : AllChartKinds) {
        ChartEvents events;
        // The kind is captured by value because each chart needs its own. The text is asked for at
        // hover time, so a change of the model's figures must be followed by buildCharts, or
        // series and index could point at other figures than those drawn.
        events.hovered = [this, kind](int series, int index, bool entered) {
            if (entered)
                QToolTip::showText(QCursor::pos(), m_model.pointText(kind, series, index), this);
            else
                QToolTip::hideText();
        };
        events.clicked = [this, kind](int series, int index) { open(kind, series, index); };
        auto *view = new QChartView(buildChart(m_model.figures(), kind, locale(), events));
        view->setObjectName(QStringLiteral("chart") + chartKindName(kind));
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(320, 220);
        // Fills two columns row by row: the third chart, cell 2, lands in row 1, column 0.
        m_grid->addWidget(view, cell / 2, cell % 2);
        ++cell;
    }
    m_cashAction->setEnabled(!m_model.cashFromBanks());
}

void GlanceWindow::showYear(int year)
{
    BusyCursor busy;
    m_model.setYear(year);
    fillYears();
    buildCharts();
}

void GlanceWindow::refresh()
{
    BusyCursor busy;
    m_model.refresh();
    fillYears();
    buildCharts();
}

void GlanceWindow::open(ChartKind kind, int series, int index)
{
    const std::optional<ChartTarget> target = m_model.target(kind, series, index);
    // A point without a target and a command that is not registered both end the click quietly.
    if (!target) return;
    const AreaCommand *open = m_areas.find(target->command);
    if (!open) return;
    // The argument goes into a copy, so it does not linger in m_env after this click.
    AreaEnvironment env = m_env;
    env.argument = target->argument;
    try {
        (*open)(env);
    } catch (const DbError &e) {
        m_env.prompts.error(windowTitle(), e.message());
    }
}

void GlanceWindow::saveAs()
{
    QString selected;
    QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save as"), QStringLiteral("Glance%1").arg(m_model.year()),
        QStringLiteral("PNG images (*.png);;SVG images (*.svg);;PDF files (*.pdf)"), &selected);
    if (path.isEmpty()) return;
    // A name with an accepted ending is kept, whichever filter was picked. Otherwise the filter
    // decides: "Glance2026" with the PDF filter becomes "Glance2026.pdf", and a filter that is
    // neither SVG nor PDF gives .png.
    if (!isChartFileName(path))
        path += selected.startsWith(QLatin1String("SVG"))   ? QStringLiteral(".svg")
                : selected.startsWith(QLatin1String("PDF")) ? QStringLiteral(".pdf")
                                                            : QStringLiteral(".png");
    ChartFileOptions options;
    options.path = path;
    // The picture's pixel size is the present size of the chart area, so it follows the window's
    // size.
    options.size = centralWidget()->size();
    options.a4 = locale().measurementSystem() != QLocale::ImperialUSSystem;
    BusyCursor busy;
    const std::vector<ChartKind> kinds(std::begin(AllChartKinds), std::end(AllChartKinds));
    const QString error = writeChartFile(m_model.figures(), kinds, options, locale());
    if (!error.isEmpty())
        m_env.prompts.error(windowTitle(), QStringLiteral("Cannot write '%1': %2").arg(path, error));
}

void GlanceWindow::chooseCashAccounts()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Cash Accounts"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(
        new QLabel(QStringLiteral("The company has no bank. Mark the Asset accounts that hold cash:")));
    auto *list = new QListWidget;
    const std::vector<GlanceModel::CashChoice> choices = m_model.cashChoices();
    for (const GlanceModel::CashChoice &c : choices) {
        auto *item = new QListWidgetItem(c.number + QStringLiteral("  ") + c.name, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(c.marked ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, c.GLAccountID);
    }
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    guardedConnect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    guardedConnect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Cancel leaves before anything is stored. After OK the list can still be read, since it
    // belongs to the dialog, which lives until this method returns.
    if (dialog.exec() != QDialog::Accepted) return;
    std::vector<int> marked;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            marked.push_back(list->item(i)->data(Qt::UserRole).toInt());
    try {
        m_model.setCashAccounts(marked);
    } catch (const DbError &e) {
        m_env.prompts.error(windowTitle(), e.message());
        return;
    }
    // Reached only when the marks were stored; after an error the old charts stay up.
    buildCharts();
}

void GlanceWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    hide();
}

} // namespace kor
