#pragma once
// The Random Walk dialog: the number of bins of the price-move histogram, the number of
// Monte-Carlo runs and the linear detrend of a new analyser, set on the analyser on "Create".
#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;
class stochastic_analyzer;

class TCreateStochAn : public QDialog {
    Q_OBJECT
public:
    TCreateStochAn(QWidget* parent, stochastic_analyzer& analysis);

    // Shows the dialog modally; true when the user pressed "Create".
    static bool ask(QWidget* parent, stochastic_analyzer& analysis);

    void CreateBtnClick();
    void QuitBtnClick();

    QListWidget* NumBinsListBox = nullptr;
    QListWidget* NumRunListBox = nullptr;
    QCheckBox* DetrendBox = nullptr;
    QPushButton* CreateBtn = nullptr;
    QPushButton* QuitBtn = nullptr;

private:
    stochastic_analyzer& analysis_;
};
