#pragma once
// The two news source dialogs, "Web News Source" and "File News Source": one form with one
// field and a few list items changed. Each fills a new source of its kind; nothing is checked.
// Shown modally by the Data Capture window, which adds the source when the result flag is true
// and destroys it otherwise.
#include "ui/capture/source_dialog.h"

class file_news_source;
class web_news_source;

class news_source_dialog : public source_dialog {
    Q_OBJECT
public:
    QLineEdit* LocationEdit = nullptr;  // UrlEdit or FileEdit

protected:
    // web: the URL field, the Stop list without "2300" and the Market Group after the lists;
    // file: the Filename field, the Stop list with "2300" and the MarketGroup before them.
    news_source_dialog(QWidget* parent, bool web, bool& result);
};

class TCreateWebNewsSource : public news_source_dialog {
    Q_OBJECT
public:
    TCreateWebNewsSource(QWidget* parent, web_news_source& source, bool& result);
    QLineEdit* UrlEdit = nullptr;

protected:
    void create() override;

private:
    web_news_source& source_;
};

class TCreateFileNews : public news_source_dialog {
    Q_OBJECT
public:
    TCreateFileNews(QWidget* parent, file_news_source& source, bool& result);
    QLineEdit* FileEdit = nullptr;

protected:
    void create() override;

private:
    file_news_source& source_;
};
