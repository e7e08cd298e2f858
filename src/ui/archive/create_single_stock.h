#pragma once
// The Create Single Stock Data Files window: registers one new instrument in the archive from
// a symbol, a market, a basic information text and end-of-day rows
// (archive_upkeep/stock_creation.h). The Basic Info pane's text, or when it is empty the
// "precis" of "data_archive/temp/<symbol>.info", becomes the basic information; the Import End
// of Day pane's rows, or when it is empty those of "data_archive/temp/<symbol>.ohlc", are added
// to the end-of-day file without writing over the rows already there.
//
// For a share the archive already keeps, Create Files asks before it replaces the share's
// description and basic information; No leaves every file as it was and the window open.
// Shown modal to the application; Create Files closes it once the files are in place and says
// what went wrong otherwise. It frees itself when closed.
#include <QMainWindow>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class program_context;

class TCreateSingleStock : public QMainWindow {
    Q_OBJECT
public:
    // The context (installation folder) outlives the window.
    TCreateSingleStock(QWidget* parent, const program_context& context);

    void ClearAllBtnClick();
    void FileImportBtnClick();
    void CSVBtnClick();
    void OHLCBtnClick();
    void SubmitBtnClick();
    void QuitBtnClick();
    void BasicInfoEditChange();
    void EndOfDayEditChange();

    // The held texts.
    const std::string& Symbol() const { return symbol_; }
    const std::string& Market() const { return market_; }
    const std::string& BasicInfo() const { return basic_info_; }
    const std::string& EndOfDayText() const { return end_of_day_; }

    QLineEdit* NameEdit = nullptr;
    QListWidget* TypeListBox = nullptr;
    QLineEdit* SymbolEdit = nullptr;
    QListWidget* MarketListBox = nullptr;
    QListWidget* SubgroupListBox = nullptr;
    QListWidget* SectorListBox = nullptr;
    QLineEdit* AliasEdit = nullptr;
    QLineEdit* CeefaxEdit = nullptr;
    QLineEdit* TeletextEdit = nullptr;
    QPlainTextEdit* BasicInfoEdit = nullptr;
    QPlainTextEdit* EndOfDayEdit = nullptr;
    QPushButton* ClearAllBtn = nullptr;
    QPushButton* FileImportBtn = nullptr;
    QPushButton* CSVBtn = nullptr;
    QPushButton* OHLCBtn = nullptr;
    QPushButton* SubmitBtn = nullptr;
    QPushButton* QuitBtn = nullptr;
    QLabel* StatusText = nullptr;

private:
    // The chosen file's text into the pane (which copies it into its held text).
    void import_into(QPlainTextEdit* pane, const char* filter);

    const program_context& context_;
    std::string symbol_;
    std::string market_;
    std::string basic_info_;
    std::string end_of_day_;
};
