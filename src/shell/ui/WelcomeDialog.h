// The Welcome dialog of the first start: look at the sample company or set
// up one's own.
#pragma once

#include <QDialog>
#include <functional>

class QRadioButton;

namespace kor {

class WelcomeDialog : public QDialog
{
public:
    // `chosen` runs the choice (true: sample) and says whether Welcome may close.
    WelcomeDialog(std::function<bool(bool sample)> chosen, QWidget *parent = nullptr);
    void accept() override;
    QRadioButton *sampleButton() const { return m_sample; }

private:
    std::function<bool(bool)> m_chosen;
    QRadioButton *m_sample;
};

} // namespace kor
