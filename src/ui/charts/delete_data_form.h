#pragma once
// The Delete Bad Data dialog of the stock chart: a threshold and a direction for deleting the
// archived prices at or above, or at or below, a value in the viewed range. It writes into
// what its caller passes by reference; the caller clears `confirmed` before showing it, and
// only Confirm with a number sets it. Quit or the close box leave everything as it was.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TDeleteDataForm : public QDialog {
    Q_OBJECT
public:
    // Centred on its owner; modal when shown with exec().
    TDeleteDataForm(QWidget* parent, double& threshold, bool& above, bool& confirmed);

    QLabel* StatusText = nullptr;
    QLabel* ExplainLabel = nullptr;
    QRadioButton* AboveButton = nullptr;
    QRadioButton* BelowButton = nullptr;
    QLineEdit* ValueEdit = nullptr;
    QPushButton* DeleteBtn = nullptr;
    QPushButton* QuitBtn = nullptr;

public Q_SLOTS:
    // Stores the value and the direction and closes when the value is a number; otherwise
    // stays open and stores nothing.
    void DeleteBtnClick();
    void QuitBtnClick();
    void AboveButtonClick();
    void BelowButtonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    double& threshold_;
    bool& above_;
    bool& confirmed_;
};
