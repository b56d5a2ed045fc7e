/*
 * Runs the wizard that picks a report or a financial statement, asks for its period and opens it
 * in the preview. Choices and typed text go to the selector model, and showPage() and
 * fillStatements() copy its page, captions and rows back into the widgets. The model reaches
 * previews, JV posting and the statement editors through hooks set at construction. Two flags span
 * these calls: m_busy marks a busy cursor that has to go before another window opens, and
 * m_checking stops the focus filter from checking a box during a check. One window is made on
 * first use and shown again after that.
 */
#include "reports/ui/GLReportsWindow.h"

#include "reports/ui/ListReports.h"
#include "session/Access.h"
#include "session/ProgramTexts.h"
#include "widgets/BusyCursor.h"
#include "widgets/GuardedConnect.h"
#include "widgets/QtPrompts.h"
#include "widgets/WindowPlacement.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>

namespace kor {

namespace {

using Selector = GLReportsSelector;

// The label is a child of the page and is deleted with it. No layout places it, so the caller has
// to move it.
QLabel *pageIcon(QWidget *page, QStyle::StandardPixmap pixmap, int size)
{
    auto *icon = new QLabel(page);
    icon->setPixmap(page->style()->standardIcon(pixmap).pixmap(size, size));
    return icon;
}

} // namespace

// `areas` is kept by reference in the hooks, so it must outlive the window. m_env is set before
// the body runs because scaled() and the hooks depend on it.
GLReportsWindow::GLReportsWindow(AreaEnvironment env, const AreaCommands &areas, QWidget *parent)
    : RegisteredWindow(parent), m_env(env)
{
    m_model = std::make_unique<GLReportsSelector>(*env.context.database, env.prompts, env.printing,
                                                  hooks(areas, env.printing));
    setObjectName(QStringLiteral("frmGLReports"));
    setWindowTitle(QStringLiteral("GL Reports"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(scaled(296), scaled(201));
    m_pages = new QStackedWidget(this);
    m_pages->setGeometry(0, 0, scaled(296), scaled(164));
    // The order of these three calls must match the values of Selector::Page, since showPage()
    // uses the enum value as the stack index.
    m_pages->addWidget(reportsPage());
    m_pages->addWidget(statementsPage());
    m_pages->addWidget(optionsPage());
    bottomBar();
    // In the middle of the screen: the main window is only a toolbar at its top.
    centreOver(this, nullptr);
    m_env.windows.add(this);
}

GLReportsWindow::~GLReportsWindow()
{
    // Takes down a busy cursor that is still showing if the window is deleted in the middle of a
    // run.
    endBusy();
    m_env.windows.remove(this);
}

// Builds the calls the model makes to the outside. Statement actions are tested here, once, so one
// that is registered after the window was built stays unhooked; the posting command is looked up
// at each call instead.
GLReportsHooks GLReportsWindow::hooks(const AreaCommands &areas, PrintingSystem &printing)
{
    GLReportsHooks hooks;
    // The page is redrawn and the busy cursor removed first, because the preview returns only when
    // it is closed. The maker moves the report out, so it can deliver it just once.
    hooks.preview = [this, &printing](std::unique_ptr<PageProducer> report) {
        showPage();
        endBusy();
        showReportPreview(m_env.prompts, printing, [&report] { return std::move(report); });
    };
    hooks.postJVs = [this, &areas] {
        endBusy();
        if (const AreaCommand *post = areas.find(QStringLiteral("GL/JVs/Post"))) {
            // The command takes its environment as a changeable reference, so it gets a copy and
            // the window's own stays as it is.
            AreaEnvironment env = m_env;
            (*post)(env);
        }
    };
    const StatementActions &statements = areas.statements;
    if (statements.edit)
        hooks.editStatement = [this, &statements](std::optional<int> id) { statements.edit(m_env, id); };
    if (statements.remove)
        hooks.removeStatement = [this, &statements](int id) { return statements.remove(m_env, id); };
    if (statements.validate)
        hooks.validateStatement = [this, &statements](int id) { return statements.validate(m_env, id); };
    if (statements.preview)
        hooks.previewStatement = [this, &statements](const StatementRun &run) {
            showPage();
            endBusy();
            statements.preview(m_env, run);
        };
    return hooks;
}

QWidget *GLReportsWindow::reportsPage()
{
    auto *page = new QWidget;
    pageIcon(page, QStyle::SP_FileDialogDetailedView, scaled(32))->move(scaled(16), scaled(16));
    auto *caption = new QLabel(QStringLiteral("Choose a report."), page);
    caption->move(scaled(64), scaled(16));
    m_reports = new QListWidget(page);
    m_reports->setObjectName(QStringLiteral("lstReports"));
    m_reports->setGeometry(scaled(64), scaled(40), scaled(200), scaled(110));
    guardedConnect(m_reports, &QListWidget::itemDoubleClicked, this, [this] { next(); });
    return page;
}

QWidget *GLReportsWindow::statementsPage()
{
    auto *page = new QWidget;
    pageIcon(page, QStyle::SP_FileDialogContentsView, scaled(32))->move(scaled(16), scaled(16));
    auto *caption = new QLabel(QStringLiteral("Choose a financial statement."), page);
    caption->move(scaled(64), scaled(16));
    m_statements = new QListWidget(page);
    m_statements->setObjectName(QStringLiteral("grdStatements"));
    m_statements->setGeometry(scaled(64), scaled(40), scaled(160), scaled(116));
    m_statements->setContextMenuPolicy(Qt::ActionsContextMenu);
    guardedConnect(m_statements, &QListWidget::itemDoubleClicked, this, [this] { next(); });
    // Keeps the model's current statement in step with the list; row -1 means that none is
    // selected.
    guardedConnect(m_statements, &QListWidget::currentRowChanged, this,
                   [this](int row) { m_model->setCurrentStatement(row); });
    const struct
    {
        const char *button, *menu;
    } actions[] = {{"Ne&w", "New"}, {"&Edit", "Edit"}, {"&Delete", "Delete"}};
    for (int i = 0; i < 3; ++i) {
        // One function serves both the button and the menu entry with the same index. The list is
        // refilled after each of the three, since any of them may change the rows or the current
        // one.
        const std::function<void()> run = [this, i] {
            m_statements->setFocus();
            if (i == 0) m_model->newStatement();
            if (i == 1) m_model->editStatement();
            if (i == 2) {
                // Only deleting shows the busy cursor. m_busy is set along with it so that
                // endBusy() knows there is one to remove.
                showBusy(true);
                m_busy = true;
                m_model->deleteStatement();
                endBusy();
            }
            fillStatements();
        };
        auto *button = new QPushButton(QString::fromLatin1(actions[i].button), page);
        // The buttons stand at 40, 70 and 100 before scaling, which leaves a gap of 5 between
        // them.
        button->setGeometry(scaled(232), scaled(40 + 30 * i), scaled(56), scaled(25));
        guardedConnect(button, &QPushButton::clicked, this, run);
        auto *menuItem = new QAction(QString::fromLatin1(actions[i].menu), m_statements);
        guardedConnect(menuItem, &QAction::triggered, this, run);
        m_statements->addAction(menuItem);
    }
    return page;
}

// Builds the boxes without placing the period and year: showPage() does that, as their position
// depends on whether the statement options are shown.
QWidget *GLReportsWindow::optionsPage()
{
    auto *page = new QWidget;
    m_title = new QLabel(page);
    QFont bold = m_title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_title->setFont(bold);
    m_title->setGeometry(scaled(20), scaled(12), scaled(260), scaled(24));
    m_periodLabel = new QLabel(QStringLiteral("Period:"), page);
    m_period = new QLineEdit(page);
    m_period->setObjectName(QStringLiteral("editPeriod"));
    m_period->setMaxLength(2);
    m_year = new QLineEdit(page);
    m_year->setObjectName(QStringLiteral("editYear"));
    m_year->setMaxLength(4);
    // eventFilter() needs both boxes' focus events to swap their text on entering and to check it
    // on leaving.
    for (QLineEdit *box : {m_period, m_year})
        box->installEventFilter(this);

    // The sub-account rows and the check box share this parent, so showPage() hides or shows them
    // in one call. It starts at 72 and is 92 high, which reaches the page's lower edge at 164.
    m_statementOptions = new QWidget(page);
    m_statementOptions->setGeometry(0, scaled(72), scaled(296), scaled(92));
    // The lists start right of their captions, colons included, in any font.
    const int captions =
        scaled(20) + m_statementOptions->fontMetrics().horizontalAdvance(QStringLiteral("Subaccount 3:")) + 6;
    // At scale 1 a caption 90 pixels wide gives 20 + 90 + 6 = 116, so the lists start there and
    // are 272 - 116 = 156 wide. With a narrower font they start at 102; the right edge stays put.
    const int listLeft = std::max(scaled(102), captions);
    const int listRight = scaled(272);
    for (int level = 1; level <= 3; ++level) {
        auto *label = new QLabel(QStringLiteral("Subaccount %1:").arg(level), m_statementOptions);
        label->move(scaled(20), scaled(4 + 24 * (level - 1)));
        label->adjustSize();
        // A reference to the array slot, so the assignment below fills m_subs; level 1 is stored
        // at index 0.
        QComboBox *&combo = m_subs[size_t(level - 1)];
        combo = new QComboBox(m_statementOptions);
        combo->setObjectName(QStringLiteral("cboSubAccount%1").arg(level));
        combo->setGeometry(listLeft, scaled(24 * (level - 1)), listRight - listLeft, scaled(22));
        combo->installEventFilter(this);
        // Clearing a choice arrives here too, as row -1.
        guardedConnect(combo, &QComboBox::currentIndexChanged, this,
                       [this, level](int row) { m_model->setSubAccount(level, row); });
    }
    m_validate = new QCheckBox(QStringLiteral("Validate"), m_statementOptions);
    m_validate->move(listLeft, scaled(72));
    guardedConnect(m_validate, &QCheckBox::toggled, this, [this](bool on) { m_model->setValidate(on); });
    return page;
}

QWidget *GLReportsWindow::bottomBar()
{
    auto *bar = new QWidget(this);
    bar->setGeometry(0, scaled(164), scaled(296), scaled(37));
    m_back = new QPushButton(QStringLiteral("< &Back"), bar);
    m_next = new QPushButton(bar);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), bar);
    // The buttons start at 52, 133 and 214: each is 75 wide with a gap of 6. The last one ends at
    // 289 of the bar's 296.
    int left = 52;
    for (QPushButton *button : {m_back, m_next, cancel}) {
        button->setGeometry(scaled(left), scaled(6), scaled(75), scaled(25));
        // A click leaves the focus where it was, so Next can check the box it is in.
        button->setFocusPolicy(Qt::TabFocus);
        left += 81;
    }
    // Enter in the period or year box presses Next while that box still has the focus, which is
    // why next() passes the box's text along.
    m_next->setDefault(true);
    guardedConnect(m_back, &QPushButton::clicked, this, [this] { back(); });
    guardedConnect(m_next, &QPushButton::clicked, this, [this] { next(); });
    guardedConnect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return bar;
}

void GLReportsWindow::showSelector()
{
    // The model starts over first, because all the lists below are filled from it.
    m_model->show(m_env.context.company, QDate::currentDate());
    m_reports->clear();
    for (Selector::Report report : m_model->reports())
        m_reports->addItem(Selector::reportName(report));
    m_reports->setCurrentRow(0);
    for (int level = 1; level <= 3; ++level) {
        QComboBox *combo = m_subs[size_t(level - 1)];
        // Adding the first item to an empty combo box selects it. Without the blocker the model
        // would take that, and the reset to -1 below, as choices of the user.
        const QSignalBlocker block(combo);
        combo->clear();
        for (const Selector::SubAccount &sub : m_model->subAccounts(level))
            combo->addItem(sub.name, sub.id);
        combo->setCurrentIndex(-1);
    }
    m_validate->setChecked(true);
    fillStatements();
    showPage();
    // show() alone would leave a minimized window minimized, and one that is already open has to
    // be raised and activated to come to the front.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    m_reports->setFocus();
}

void GLReportsWindow::statementSaved(int stmtId)
{
    // The saved statement may have a new place in the list, so it is found by its id after the
    // re-read. If it is not there, the current row stays as the model has it.
    m_model->refreshStatements();
    const auto &list = m_model->statements();
    for (size_t row = 0; row < list.size(); ++row)
        if (list[row].stmtId == stmtId) m_model->setCurrentStatement(int(row));
    fillStatements();
}

void GLReportsWindow::fillStatements()
{
    // clear() would otherwise report row -1 to the model and wipe the current statement before the
    // last line here reads it.
    const QSignalBlocker block(m_statements);
    m_statements->clear();
    for (const Selector::Statement &statement : m_model->statements())
        m_statements->addItem(statement.title);
    m_statements->setCurrentRow(m_model->currentStatement());
}

// The page, captions and option rows as the model has them.
void GLReportsWindow::showPage()
{
    m_pages->setCurrentIndex(int(m_model->page()));
    m_back->setEnabled(m_model->backEnabled());
    m_next->setText(m_model->nextCaption());
    // The rest belongs to the options page alone.
    if (m_model->page() != Selector::Page::Options) return;
    m_title->setText(m_model->optionsTitle());
    const bool statement = m_model->statementOptionsShown();
    m_statementOptions->setVisible(statement);
    // Without the sub-account rows the period moves down to the middle of the page.
    m_periodLabel->move(scaled(statement ? 20 : 76), scaled(statement ? 52 : 76));
    m_period->setGeometry(scaled(statement ? 102 : 124), scaled(statement ? 48 : 72), scaled(25), scaled(21));
    m_year->setGeometry(scaled(statement ? 129 : 151), scaled(statement ? 48 : 72), scaled(41), scaled(21));
    // Showing the page gives the focus back to the box that had it last; that
    // box shows what is typed there (two digits of the year), or leaving it
    // would check the four-digit year as typed text.
    m_period->setText(m_period->hasFocus() ? m_model->enterPeriodBox() : m_model->periodText());
    m_year->setText(m_year->hasFocus() ? m_model->enterYearBox() : m_model->yearText());
}

// Hands the model the chosen report and the text of the box being typed in, then follows its
// answer: a refused box gets the focus back with its text selected, otherwise the page is redrawn
// and the focus moves if the page changed.
void GLReportsWindow::next()
{
    const Selector::Page before = m_model->page();
    if (before == Selector::Page::Reports) {
        const std::vector<Selector::Report> reports = m_model->reports();
        const int row = m_reports->currentRow();
        // The row indexes the same list that showSelector() filled the widget from. With no row
        // selected (-1) the model keeps the report it has.
        if (row >= 0 && row < int(reports.size())) m_model->setReport(reports[size_t(row)]);
    }
    // A click on Next leaves the focus in the box, so no leaving check has run and the model does
    // not know this text yet.
    Selector::Box focused = Selector::Box::None;
    QString text;
    if (m_period->hasFocus()) focused = Selector::Box::Period, text = m_period->text();
    if (m_year->hasFocus()) focused = Selector::Box::Year, text = m_year->text();
    for (QComboBox *combo : m_subs)
        combo->hidePopup();
    if (before == Selector::Page::Options) {
        showBusy(true);
        // If the model previews a report, its hook calls endBusy() before the preview opens, and
        // the call after next() then does nothing.
        m_busy = true;
    }
    // Messages and page changes during the call can take the focus from the box; the flag keeps
    // the filter from checking the same text a second time.
    m_checking = true;
    const Selector::Box refused = m_model->next(focused, text);
    m_checking = false;
    endBusy();
    if (refused != Selector::Box::None) {
        QLineEdit *box = refused == Selector::Box::Period ? m_period : m_year;
        box->setFocus();
        box->selectAll();
        return;
    }
    showPage();
    // On an unchanged page the focus stays where the user left it.
    if (m_model->page() == before) return;
    switch (m_model->page()) {
    case Selector::Page::Reports:
        m_reports->setFocus();
        break;
    case Selector::Page::Statements:
        m_statements->setFocus();
        break;
    case Selector::Page::Options:
        m_period->setFocus();
        break;
    }
}

void GLReportsWindow::back()
{
    // The model decides which page comes before; the focus then goes to the list on that page.
    m_model->back();
    showPage();
    if (m_model->page() == Selector::Page::Statements)
        m_statements->setFocus();
    else
        m_reports->setFocus();
}

// On leaving a box: the model checks it; a refusal puts the focus back.
void GLReportsWindow::checkBox(QLineEdit *box)
{
    // A message raised by the check moves the focus itself, which must not start another check.
    m_checking = true;
    const bool ok =
        box == m_period ? m_model->leavePeriodBox(box->text()) : m_model->leaveYearBox(box->text());
    m_checking = false;
    if (ok) {
        // Shows the model's form of the accepted value, such as the four-digit year in place of
        // the typed digits.
        box->setText(box == m_period ? m_model->periodText() : m_model->yearText());
        return;
    }
    // The focus change is still under way here, so taking the focus back waits for the event loop.
    // With `box` as context the call is dropped if the box is gone by then.
    QTimer::singleShot(0, box, guarded([box] {
                           box->setFocus();
                           box->selectAll();
                       }));
}

bool GLReportsWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (box && (box == m_period || box == m_year)) {
        if (event->type() == QEvent::FocusIn) {
            box->setText(box == m_period ? m_model->enterPeriodBox() : m_model->enterYearBox());
            // A mouse click places the cursor after this event and would undo a selection made
            // now, so selecting waits until the click is handled.
            QTimer::singleShot(0, box, guarded([box] { box->selectAll(); }));
        } else if (event->type() == QEvent::FocusOut && !m_checking) {
            // A message box or another window taking the focus is no leaving.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Hiding the window also takes the focus away, and closing the wizard should not check
            // the box.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible())
                checkBox(box);
        }
    }
    auto *combo = qobject_cast<QComboBox *>(watched);
    if (combo && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        combo->setCurrentIndex(-1); // Delete clears the choice
        // The key stops here; the combo box itself never sees it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Statements edited in their own windows show when the selector is active again.
void GLReportsWindow::changeEvent(QEvent *event)
{
    // This event comes on losing activation as well as on gaining it; only gaining it re-reads the
    // list.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() &&
        m_model->page() == Selector::Page::Statements) {
        m_model->refreshStatements();
        fillStatements();
    }
    QDialog::changeEvent(event);
}

// May be called at any time and more than once: the flag lets through one removal for each busy
// cursor shown by this window.
void GLReportsWindow::endBusy()
{
    if (!m_busy) return;
    m_busy = false;
    showBusy(false);
}

void registerReportWindows(AreaCommands &areas)
{
    // Both functions below share this pointer. It turns null when the window is deleted, so the
    // next use builds a new one.
    auto window = std::make_shared<QPointer<GLReportsWindow>>();
    areas.add(QStringLiteral("GL/Reports"), [window, &areas](AreaEnvironment &env) {
        // The right is checked at each opening, not only when the window is first made.
        if (!Access(env.context, env.prompts)
                 .CheckAccess(QStringLiteral("GLReports"), QStringLiteral("GL Reports")))
            return;
        if (!*window) *window = new GLReportsWindow(env, areas, env.mainWindow);
        (*window)->showSelector();
    });
    // An editor's OK moves the statement list to the statement it stored.
    areas.statements.saved = [window](int stmtId) {
        // Before the first use there is no list to move, so nothing happens.
        if (*window) (*window)->statementSaved(stmtId);
    };
}

} // namespace kor
