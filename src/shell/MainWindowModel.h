// The main window's state apart from its widgets: the View settings kept in
// Kor.ini, the toolbar's layout, the window's size, the start-up choice and
// the close sequence.
#pragma once

#include "session/Prompts.h"
#include "shell/CompanyRegistry.h"
#include "shell/KorIni.h"

#include <vector>

namespace kor {

struct ToolbarButton
{
    QString hint;
    int left = 0;
    int width = 0;
    QString caption; // empty when the toolbar shows no text
    bool hintPopsUp = false;
};

class MainWindowModel
{
public:
    MainWindowModel(KorIni &ini, QString programFolder, double scaleFactor);

    bool viewCompanyName() const { return m_viewCompanyName; }
    bool toolbarText() const { return m_toolbarText; }
    bool confirmExit() const { return m_confirmExit; }
    void toggleCompanyName();
    void toggleToolbarText();
    void toggleConfirmExit();

    double scaleFactor() const { return m_scale; }
    int scaled(int pixels) const;
    std::vector<ToolbarButton> ArrangeToolbar() const;
    int clientWidth() const;
    int clientHeight(int toolbarPanelHeight, int topRuleHeight) const;

    // Whether start-up opens a company itself rather than showing Welcome.
    // A database named on the command line is always opened: it was asked
    // for. The one stored from the last run is opened only when more than
    // the sample is registered, so a first user still meets Welcome.
    bool openAtStart(const QString &currentDatabasePath, bool namedOnCommandLine) const;

    // The close sequence after the security check: the Confirm Exit
    // question, then Database written when a company path is known.
    bool confirmClose(Prompts &prompts) const;
    void saveOnClose(const QString &currentDatabasePath);

    CompanyRegistry &companies() { return m_companies; }
    KorIni &ini() { return m_ini; }
    const QString &programFolder() const { return m_programFolder; }

private:
    KorIni &m_ini;
    CompanyRegistry m_companies;
    QString m_programFolder;
    double m_scale;
    bool m_viewCompanyName;
    bool m_toolbarText;
    bool m_confirmExit;
};

} // namespace kor
