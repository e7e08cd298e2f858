#pragma once
// The Multiple Stock Files Creator window: the archive file sets of many shares at once from
// a symbol list file, one share per line of at least four fields (symbol, market, subgroup,
// the name's words); archive_upkeep/stock_creation.h makes them. Create works from the list as
// read from the file, whatever the pane shows; the two tag panes only show files.
//
// A share the archive already keeps is left as it was. Create says which shares it made and
// which it left; it closes once every set is in place and otherwise stays open, naming the
// shares that failed too; without a share to make it says so and stays open. Shown modal to
// the application; it frees itself when closed.
#include <QMainWindow>
#include <optional>
#include <string>
#include <vector>

#include "archive_upkeep/stock_creation.h"
#include "context/program_context.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TMultiStockCreator : public QMainWindow {
    Q_OBJECT
public:
    TMultiStockCreator(QWidget* parent, const program_context& context);

    void OpenSymbolBtnClick();
    void OpenCeefaxBtnClick();
    void OpenTeletextBtnClick();
    void CreateBtnClick();
    void QuitBtnClick();

    // The list read from the last symbol list file; none before one was read.
    const std::optional<std::vector<stock_list_entry>>& StockList() const { return stock_list_; }

    QPlainTextEdit* StockListEdit = nullptr;
    QPlainTextEdit* CeefaxEdit = nullptr;
    QPlainTextEdit* TeletextEdit = nullptr;
    QPushButton* OpenSymbolBtn = nullptr;
    QPushButton* OpenCeefaxBtn = nullptr;
    QPushButton* OpenTeletextBtn = nullptr;
    QPushButton* CreateBtn = nullptr;
    QPushButton* QuitBtn = nullptr;
    QLabel* StatusText = nullptr;

private:
    // The chosen file's text in the pane; false when cancelled or unreadable (then said).
    // The file chosen, read as program text into the pane and `text`.
    bool load_pane(QPlainTextEdit* pane, std::string& path, std::string& text);

    const archive_location archive_;
    std::optional<std::vector<stock_list_entry>> stock_list_;
    // The symbol list file last read; "" before one was.
    std::string symbol_file_;
};
