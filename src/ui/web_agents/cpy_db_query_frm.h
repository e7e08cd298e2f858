#pragma once
// The "Database Query" window: a placeholder form for queries over the company database. It
// names the company facts a query could ask about and has an "Action" > "Exit" menu; it does
// nothing else. The main window makes a new one for every use of its menu item and shows it in
// the middle of the screen's available area.
#include <QMainWindow>

class QAction;
class QLabel;

class TCompanyDatabaseQueryFrm : public QMainWindow {
    Q_OBJECT
public:
    explicit TCompanyDatabaseQueryFrm(QWidget* parent);

    void ExitMIClick();

    QAction* ExitMI = nullptr;
    QList<QLabel*> FactLabels;
};

// The captions of the fact labels, in the order of the window.
const QStringList& company_fact_captions();
