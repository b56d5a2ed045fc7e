/*
 * Keeps the main window's View settings and computes its layout from them. The settings are loaded
 * once at construction, and each toggle writes its new value to the settings file at once. Sizes
 * are worked out in unscaled pixels and scaled at the end. Start-up and closing use the company
 * list and the stored database path.
 */
#include "shell/MainWindowModel.h"

#include "session/ProgramTexts.h"

#include <cmath>

namespace kor {

namespace {
const QString General = QStringLiteral("General");
}

MainWindowModel::MainWindowModel(KorIni &ini, QString programFolder, double scaleFactor)
    : m_ini(ini), m_companies(ini), m_programFolder(std::move(programFolder)), m_scale(scaleFactor)
{
    // The sample is registered first, so openAtStart can count on finding at least that entry in a
    // fresh settings file.
    m_companies.ensureSample(m_programFolder);
    m_viewCompanyName = m_ini.readBool(General, QStringLiteral("ViewCompanyName"), true);
    m_toolbarText = m_ini.readBool(General, QStringLiteral("ToolbarText"), true);
    m_confirmExit = m_ini.readBool(General, QStringLiteral("ViewConfirmExit"), false);
}

void MainWindowModel::toggleCompanyName()
{
    m_viewCompanyName = !m_viewCompanyName;
    m_ini.writeBool(General, QStringLiteral("ViewCompanyName"), m_viewCompanyName);
}

void MainWindowModel::toggleToolbarText()
{
    m_toolbarText = !m_toolbarText;
    m_ini.writeBool(General, QStringLiteral("ToolbarText"), m_toolbarText);
}

void MainWindowModel::toggleConfirmExit()
{
    m_confirmExit = !m_confirmExit;
    m_ini.writeBool(General, QStringLiteral("ViewConfirmExit"), m_confirmExit);
}

int MainWindowModel::scaled(int pixels) const
{
    return int(std::lround(pixels * m_scale));
}

std::vector<ToolbarButton> MainWindowModel::ArrangeToolbar() const
{
    static const struct
    {
        const char *hint;
        int width;
    } buttons[] = {{"Accounts", 85}, {"JVs", 56}, {"Budget", 75}, {"Reports", 79}, {"Glance", 62}};
    std::vector<ToolbarButton> result;
    // The running position stays unscaled and is rounded per button, so rounding errors do not add
    // up. With text at scale 1.25, the positions 4, 89, 145, 220 and 299 become 5, 111, 181, 275
    // and 374.
    int left = 4;
    for (const auto &b : buttons) {
        ToolbarButton t;
        t.hint = QString::fromLatin1(b.hint);
        t.left = scaled(left);
        t.width = scaled(m_toolbarText ? b.width : 26);
        t.caption = m_toolbarText ? t.hint : QString();
        t.hintPopsUp = !m_toolbarText;
        left += m_toolbarText ? b.width : 26;
        result.push_back(t);
    }
    return result;
}

int MainWindowModel::clientWidth() const
{
    if (!m_toolbarText) return scaled(224);
    // The sum repeats the button widths of ArrangeToolbar plus a margin of 4 on both sides, 365 at
    // scale 1, so a changed button width must be changed here too.
    return scaled(4 + 85 + 56 + 75 + 79 + 62 + 4);
}

int MainWindowModel::clientHeight(int toolbarPanelHeight, int topRuleHeight) const
{
    // The two heights passed in are added as they are; only the company name line is scaled, for
    // example to 33 at scale 1.5.
    return toolbarPanelHeight + topRuleHeight + (m_viewCompanyName ? scaled(22) : 0);
}

bool MainWindowModel::openAtStart(const QString &currentDatabasePath, bool namedOnCommandLine) const
{
    if (currentDatabasePath.isEmpty()) return false;
    // Only the number of entries is tested, not whether the single one is the sample.
    return namedOnCommandLine || m_companies.names().size() != 1;
}

bool MainWindowModel::confirmClose(Prompts &prompts) const
{
    if (!m_confirmExit) return true;
    return prompts.question(Icon::Confirmation, programTitle(), QStringLiteral("Close application?"),
                            Buttons::YesNo) == Answer::Yes;
}

void MainWindowModel::saveOnClose(const QString &currentDatabasePath)
{
    // With no path known, the Database value from an earlier run is left in place rather than
    // blanked.
    if (!currentDatabasePath.isEmpty())
        m_ini.writeString(General, QStringLiteral("Database"), currentDatabasePath);
}

} // namespace kor
