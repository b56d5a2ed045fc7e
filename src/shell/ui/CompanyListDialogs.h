// The Select Company and Organize Companies dialogs: a search box over the
// sorted company list, bound to CompanyListSearch and OrganizeCompanies.
#pragma once

#include "shell/CompanyListSearch.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QListWidget;

namespace kor {

// The search box and list both dialogs share.
class CompanyListPanel : public QWidget
{
public:
    CompanyListPanel(CompanyListSearch &search, QWidget *parent = nullptr);
    void refresh();
    std::function<void()> onSelectionChanged;
    std::function<void()> onActivated;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CompanyListSearch &m_search;
    QLineEdit *m_box;
    QListWidget *m_list;
};

// Select Company: OK hands the chosen name to `open`.
int showSelectCompany(QWidget *parent, const QStringList &names, class Prompts &prompts,
                      const std::function<void(const QString &)> &open);

// Organize Companies: true when the list changed. `edit` and `add` run the
// company dialog and return true on OK.
bool showOrganizeCompanies(QWidget *parent, class OrganizeCompanies &organize,
                           const std::function<bool(const QString &name)> &edit,
                           const std::function<bool()> &add);

} // namespace kor
