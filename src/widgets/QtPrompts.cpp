/*
 * Translates between the program's own prompt types and Qt's. Icons, button sets and default
 * answers go to a QMessageBox, whose result comes back as an Answer. Each box is modal and blocks
 * its caller until it is closed, while events go on being handled.
 */
#include "widgets/QtPrompts.h"

#include "session/ProgramTexts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPrinterInfo>

namespace kor {

namespace {
QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Confirmation:
        return QMessageBox::Question;
    }
    // Reached only by a value outside the four named ones; the switch has no default, so a
    // compiler can warn when a new icon is left out.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton standardButton(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::Retry:
        return QMessageBox::Retry;
    }
    return QMessageBox::NoButton;
}
} // namespace

void QtPrompts::message(Icon icon, const QString &caption, const QString &text)
{
    QMessageBox box(boxIcon(icon), caption, lineBreaks(text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

// Without a default of its own, the question takes the one firstButton gives for the button set.
Answer QtPrompts::question(Icon icon, const QString &caption, const QString &text, Buttons buttons)
{
    return question(icon, caption, text, buttons, firstButton(buttons));
}

Answer QtPrompts::question(Icon icon, const QString &caption, const QString &text, Buttons buttons,
                           Answer defaultAnswer)
{
    // The default answer should be one of the buttons chosen here, as Enter can only press a
    // button the box has.
    QMessageBox::StandardButtons standard;
    switch (buttons) {
    case Buttons::Ok:
        standard = QMessageBox::Ok;
        break;
    case Buttons::OkCancel:
        standard = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case Buttons::YesNo:
        standard = QMessageBox::Yes | QMessageBox::No;
        break;
    case Buttons::YesNoCancel:
        standard = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case Buttons::RetryCancel:
        standard = QMessageBox::Retry | QMessageBox::Cancel;
        break;
    }
    QMessageBox box(boxIcon(icon), caption, lineBreaks(text), standard, QApplication::activeWindow());
    // Set after the box is built, because the default has to be looked up among its existing
    // buttons.
    box.setDefaultButton(standardButton(defaultAnswer));
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Retry:
        return Answer::Retry;
    // Cancel and any result not named above count as Cancel, so an unexpected one is never taken
    // for consent.
    default:
        return Answer::Cancel;
    }
}

// The result always holds a name: an empty default from Qt becomes "PDF", so callers of this class
// do not meet the empty optional.
std::optional<QString> QtPrintingSystem::currentPrinterName()
{
    const QString name = QPrinterInfo::defaultPrinterName();
    return name.isEmpty() ? QStringLiteral("PDF") : name;
}

} // namespace kor
