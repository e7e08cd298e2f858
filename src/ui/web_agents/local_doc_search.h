#pragma once
// The "Local Search Results" window: one local search (web_agents/local_search.h), run as a
// job of the program's job owner, its help hits on the tab "Local Help" and its news articles
// on the tab "News Archive". What arrives is appended to the panes as it comes (a few times a
// second at most), never redrawn whole. A press in a pane selects the block under the caret;
// the pop-up menus open the selected hit's help page, or the selected article's origin and
// links (http and https only).
//
// Stop ends the search after the file in hand; closing stops it and joins it. The window
// frees itself when closed.
#include <QMainWindow>
#include <QPlainTextEdit>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "web_agents/local_search.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTextCursor;
class program_context;

namespace platform {
class coalesced_notice;
}

// A read-only results pane that says when it was pressed, after the caret has moved there
// (a press of any button moves the caret to the pointer). A plain-text pane, formatted line by
// line: its layout is per block, so thousands of hits append without holding the window up.
class result_pane : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit result_pane(QWidget* parent);

Q_SIGNALS:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

class TLocalDocSearch : public QMainWindow {
    Q_OBJECT
public:
    // The context (installation folder, job owner) outlives the window.
    TLocalDocSearch(QWidget* parent, const program_context& context, std::string market,
                    bool search_news, bool search_help, std::string query);
    ~TLocalDocSearch() override;

    // Handlers.
    void ResultsEditMouseDown();
    void NewsResultsEditMouseDown();
    void CancelBtnClick();
    void QuitBtnClick();
    void OpenFilePMIClick();
    void OpenOriginPMIClick();
    void OpenLink1PMIClick();
    void OpenLink2PMIClick();

    // True while the search runs.
    bool Searching() const { return job_id_ != 0; }
    // Every hit received is in its pane.
    bool AllRendered() const;
    int SelectedResult() const { return selected_result_; }
    int SelectedArticle() const { return selected_article_; }
    const std::vector<search_result>& Results() const { return results_; }
    const std::vector<std::string>& Links() const { return links_; }
    const std::vector<news_article>& Articles() const { return articles_; }
    // Where each rendered block starts in its pane.
    const std::vector<std::pair<int, int>>& ResultBlocks() const { return result_blocks_; }
    const std::vector<int>& ArticleBlocks() const { return article_blocks_; }

    QLineEdit* PhraseEdit = nullptr;
    QTabWidget* PageControl = nullptr;
    result_pane* ResultsEdit = nullptr;
    result_pane* NewsResultsEdit = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* QuitBtn = nullptr;
    QLabel* StatusText = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* OpenFilePMI = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* OpenOriginPMI = nullptr;
    QAction* OpenLink1PMI = nullptr;
    QAction* OpenLink2PMI = nullptr;

Q_SIGNALS:
    // The search has ended (run to its end or stopped) and everything it found is shown.
    void SearchEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Takes what the search handed over and appends it to the panes.
    void ShowNewResults();
    void search_ended();
    void stop_search();
    // Renders what has arrived but is not in the panes yet, a bounded part per turn.
    void RenderPending();
    void show_pane_with_results();
    void append_help_block(QTextCursor& cursor, std::size_t k);
    void append_news_block(QTextCursor& cursor, const news_article& article);
    void open_article_text(const std::string& text);

    const program_context& context_;
    const std::string market_;
    const std::string query_;
    const std::string install_dir_;
    int job_id_ = 0;
    bool render_scheduled_ = false;
    bool tab_chosen_ = false;  // the user picked a tab: the window no longer turns it

    int selected_result_ = -1;
    std::vector<std::pair<int, int>> result_blocks_;  // (result number, start offset)
    std::vector<search_result> results_;
    std::vector<std::string> links_;
    int selected_article_ = -1;
    std::vector<news_article> articles_;
    std::vector<int> article_blocks_;

    std::unique_ptr<platform::coalesced_notice> notice_;
};

// The block a caret offset selects: the last block starting at or before it; -1 when the
// caret lies before the first block (or there is none).
int block_at_caret(const std::vector<int>& block_starts, int caret);
// "dd mmm yyyy hh:mm AM/PM".
std::string news_time_text(double time_created);
