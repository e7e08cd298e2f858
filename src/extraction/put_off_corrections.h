#pragma once
// The corrections of stored news that the news road could not make when the better copy came,
// since another command had the share's files then (equity/equity_news.h, correct_news). Each
// is kept until it is made: the capture thread tries them at the start of every pass, whatever
// that pass reads, so a story's page read once is never left with its wrong record. What is
// left when capture stops or the program ends is said, and kept in a file that the next run
// reads, so that it is made then.
//
// The capture thread keeps and makes them; the window thread asks what is left. They have a
// lock of their own, which may be taken while a share's lock is held, never the other way.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "news/news_article.h"

class extraction_host;
class handover_pause;

class put_off_corrections {
public:
    // `file` keeps the corrections between runs ("" keeps them in memory only); those it
    // holds are read now.
    explicit put_off_corrections(std::string file = {});

    // Keeps the better copy of a story for the share until it is made, and logs it; a copy of
    // the same story from the same page kept before gives way to it.
    void keep(const std::string& key, const news_article& item);
    // Tries every correction kept, one share at a time, each while the share's lock is held:
    // one whose story now has the better copy, or has none stored any more, is dropped; one
    // made is dropped; one put off again stays. Leaves the rest once `pauses` asks for a stop.
    // How many were made.
    int make_due(extraction_host& host, handover_pause& pauses);

    // How many corrections are kept for each share, in the order of the keys.
    std::vector<std::pair<std::string, int>> left() const;

private:
    // Writes the kept corrections to the file (removes it when there are none); the lock held.
    void save_kept();
    void read_kept();
    // Drops the kept corrections of the key that are also in `done`.
    void drop(const std::string& key, const std::vector<news_article>& done);

    std::string file_;
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<news_article>> kept_;
    // Whether anything is kept: asked at every pass without the lock.
    std::atomic<bool> any_{false};
};

// What is left, as the Data Capture window and the log say it:
// "3 news corrections (ABC.LSE: 2, XBP.LSE: 1)"; "" when nothing is.
std::string put_off_corrections_text(const std::vector<std::pair<std::string, int>>& left);
