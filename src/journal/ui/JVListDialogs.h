// The JV list's small dialogs: the filter (frmJVsFilter), Find
// (frmJVsFind) and posting (frmJVsPost).
#pragma once

#include "common/JVFilter.h"
#include "journal/JVListModel.h"
#include "journal/JVPostModel.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;

namespace kor {

// Changes to the widgets leave the JVFilter passed in untouched; the caller reads filter() once
// the dialog is accepted.
class JVsFilterDialog : public QDialog
{
public:
    explicit JVsFilterDialog(const JVFilter &current, QWidget *parent = nullptr);
    JVFilter filter() const;
    void reset();

private:
    QComboBox *m_source = nullptr;
    QRadioButton *m_yes = nullptr;
    QRadioButton *m_no = nullptr;
    QRadioButton *m_all = nullptr;
};

class JVsFindDialog : public QDialog
{
public:
    JVsFindDialog(JVListModel &list, QWidget *parent = nullptr);
    // Meaningful only after acceptance: a cancelled search leaves the row of an earlier one, or -1
    // if none succeeded.
    int foundRow() const { return m_found; }
    QLineEdit *numberBox() const { return m_number; }
    QLineEdit *periodBox() const { return m_period; }

private:
    void find();
    // Held by reference, so the list model must outlive the dialog.
    JVListModel &m_list;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_period = nullptr;
    int m_found = -1;
};

class JVsPostDialog : public QDialog
{
public:
    JVsPostDialog(Database &db, Prompts &prompts, const WindowRegistry &windows, QWidget *parent = nullptr);
    ~JVsPostDialog() override;
    // Valid for the dialog's whole life, as the constructor creates the model.
    JVPostModel &model() { return *m_model; }

private:
    void run();
    Database &m_db;
    // Made before the model, which receives it, and released in the destructor.
    LockOwnerId m_owner;
    std::unique_ptr<JVPostModel> m_model;
    QProgressBar *m_progress = nullptr;
};

} // namespace kor
