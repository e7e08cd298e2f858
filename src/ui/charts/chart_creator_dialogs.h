#pragma once
// The small modal dialogs that collect the parameters of the analysis windows a stock chart
// opens on its selection: the detail level of a new selection, a second share for the
// multi-chart and the scatter chart, the histogram's bin count and the Monte-Carlo settings.
// Each writes straight into what its caller passes by reference, with an accepted flag that
// the caller clears before the run; closing a dialog by its close box leaves every result as
// it was. The rules are charts/chart_creators'.
#include <QDialog>
#include <string>

#include "platform/datetime.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;
class data_selection;

// The form they share: a group box of controls, two buttons, a status bar of one panel.
class chart_creator_dialog : public QDialog {
    Q_OBJECT
public:
    QGroupBox* ParamsBox = nullptr;
    QLabel* StatusText = nullptr;

protected:
    // Shown in the middle of the screen's available area when `centred_on_screen`, else over
    // its owner.
    chart_creator_dialog(QWidget* parent, const QString& caption, const QString& status,
                         const QString& group, bool centred_on_screen);
    QLineEdit* add_edit(const char* name, const QString& label, const QString& text = {});
    QListWidget* add_list(const char* name, const QString& label, const QStringList& items,
                          int selected, int visible_rows);
    QPushButton* add_button(const char* name, const QString& caption);
    // The text of the first selected entry; "" when none is.
    static QString first_selected(const QListWidget* list);

    void showEvent(QShowEvent* event) override;

private:
    QVBoxLayout* controls_ = nullptr;
    QWidget* buttons_ = nullptr;
    bool centred_on_screen_ = false;
};

class TCreateDataSelection : public chart_creator_dialog {
    Q_OBJECT
public:
    TCreateDataSelection(QWidget* parent, platform::TDateTime start, platform::TDateTime end,
                         bool& accepted, data_selection& selection);

    QLineEdit* FromEdit = nullptr;
    QLineEdit* ToEdit = nullptr;
    QListWidget* TypeListBox = nullptr;
    QPushButton* CreateBtn = nullptr;
    QPushButton* QuitBtn = nullptr;

public Q_SLOTS:
    void CreateBtnClick();
    void QuitBtnClick();

private:
    platform::TDateTime start_;
    platform::TDateTime end_;
    bool& accepted_;
    data_selection& selection_;
};

// The Create Multi-Chart and Scatter Chart dialogs: a symbol and a market.
class second_share_dialog : public chart_creator_dialog {
    Q_OBJECT
public:
    QLineEdit* SymbolEdit = nullptr;
    QListWidget* MarketListBox = nullptr;
    QPushButton* QuitBtn = nullptr;

    void CreateBtnClick();
    void QuitBtnClick();

protected:
    second_share_dialog(QWidget* parent, const QString& caption, const QString& status,
                        const QStringList& markets, const char* create_name,
                        std::string& symbol, std::string& market, bool& accepted);
    QPushButton* create_button_ = nullptr;

private:
    std::string& symbol_;
    std::string& market_;
    bool& accepted_;
};

class TCreateMultiChart : public second_share_dialog {
    Q_OBJECT
public:
    TCreateMultiChart(QWidget* parent, std::string& symbol, std::string& market, bool& accepted);
    QPushButton* CreateBtn = nullptr;
};

class TCreateScatterChart : public second_share_dialog {
    Q_OBJECT
public:
    TCreateScatterChart(QWidget* parent, std::string& symbol, std::string& market,
                        bool& accepted);
    QPushButton* SetBtn = nullptr;
    void SetBtnClick() { CreateBtnClick(); }
};

class TCreateHistoChart : public chart_creator_dialog {
    Q_OBJECT
public:
    TCreateHistoChart(QWidget* parent, bool& accepted, int& bins);

    QLineEdit* NumEdit = nullptr;
    QPushButton* CreateBtn = nullptr;  // "Set"
    QPushButton* QuitBtn = nullptr;

public Q_SLOTS:
    void CreateBtnClick();
    void QuitBtnClick();

private:
    bool& accepted_;
    int& bins_;
};

