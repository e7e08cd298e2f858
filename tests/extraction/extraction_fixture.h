#pragma once
// A temporary installation with a small share list, a fixed clock, a host that owns the map
// of traded entities the way the main window does, counting the locks it hands out, and a
// hand-over pause that counts the roads' pauses as the capture's flag would see them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "capture/source_update_handler.h"
#include "equity/traded_entity.h"
#include "extraction/extraction_host.h"
#include "news/news_article.h"
#include "platform/datetime.h"
#include "platform/locks.h"
#include "support/installation_fixture.h"

class equity;

class data_reader;

namespace extraction_test {

// Stops capture between two passes, as Stop does, looking at the capture thread without Stop's
// wait: Stop holds the window thread so that a thread at its status call cannot go on to its
// next choice meanwhile, where this wait runs the events between its looks.
bool stop_between_passes(data_reader& reader);

// The rows of a day file's text: time and price.
std::vector<std::pair<double, double>> day_file_rows(const std::string& file);

// The articles of the share's news file of the day, as stored.
std::vector<news_article> stored_news(equity& share, platform::TDateTime day);

inline platform::TDateTime day_of(int year, int month, int day)
{
    return platform::EncodeDate(year, month, day);
}

inline platform::TDateTime clock_of(int hour, int minute)
{
    return platform::EncodeTime(hour, minute, 0, 0);
}

// A traded entity that is no equity: the roads skip it.
class other_entity : public traded_entity {
public:
    void lock() override { section.enter(); }
    void unlock() override { section.leave(); }
    void update_extra() override {}
    platform::critical_section section;
};

// Shares of the list: symbol, market, subgroup, region, name, key, quote, download, CEEFAX,
// teletext, videotext. ABC is listed in two subgroups.
inline const char* share_list_csv()
{
    return "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol,Ceefax Symbol,"
           "Teletext Symbol,Videotext Symbol\n"
           "BP,LSE,FTSE_100,UK,BP Plc,BP.LSE,BP.L,BP.L,BP AMOCO,BPTT,BPVT\n"
           "ABC,LSE,FTSE_100,UK,Abc Holdings Plc,ABC.LSE,ABC.L,ABC.L,ABCHOLD,ABCT,\n"
           "XBP,LSE,FTSE_250,UK,Xbp Group,XBP.LSE,XBP.L,XBP.L,,,\n"
           "ABC,LSE,FTSE_250,UK,Abc Holdings Plc,ABC.LSE,ABC.L,ABC.L,ABCHOLD,ABCT,\n"
           "GONE,LSE,FTSE_250,UK,Gone Ltd,GONE.LSE,GONE.L,GONE.L,,,\n"
           "ODD,LSE,FTSE_250,UK,Odd Ltd,ODD.LSE,ODD.L,ODD.L,,,\n";
}

class test_host : public extraction_host {
public:
    // `tables` is the fixture's (installation_fixture::info): the roads read the share list
    // the test has loaded at the time.
    explicit test_host(const std::unique_ptr<market_info>& tables) : tables_(tables) {}

    market_tables reference_tables() const override { return tables_.get(); }
    // The map lock counted, the look-up, then the entity's lock; on_find may throw, which
    // lets the map go again.
    class hold : public entity_hold {
    public:
        hold(test_host& host, const std::string& key) : host_(host)
        {
            host_.map_lock.enter();
            ++host_.map_depth;
            ++host_.map_locks;
            try {
                entity_ = host_.find_entity(key);
            } catch (...) {
                leave_map();
                throw;
            }
            if (entity_ != nullptr)
                entity_->lock();
        }
        ~hold() override
        {
            if (entity_ != nullptr)
                entity_->unlock();
            leave_map();
        }
        traded_entity* entity() const override { return entity_; }

    private:
        void leave_map()
        {
            --host_.map_depth;
            host_.map_lock.leave();
        }
        test_host& host_;
        traded_entity* entity_ = nullptr;
    };
    std::unique_ptr<entity_hold> hold_entity(const std::string& key) override
    {
        return std::make_unique<hold>(*this, key);
    }
    traded_entity* find_entity(const std::string& key)
    {
        EXPECT_GT(map_depth, 0) << "entity looked up without the map lock";
        if (on_find)
            on_find(key);
        const auto found = entities.find(key);
        return found == entities.end() ? nullptr : found->second.get();
    }
    const std::vector<price_hint>& price_hints() const override { return *hints; }
    bool classify_article(news_article& item) override
    {
        if (!classifier)
            return false;
        ++classified;
        classifier(item);
        return true;
    }

    std::map<std::string, std::unique_ptr<traded_entity>> entities;
    platform::critical_section map_lock;
    int map_depth = 0;
    int map_locks = 0;
    int classified = 0;
    std::function<void(news_article&)> classifier;
    std::function<void(const std::string&)> on_find;
    const std::vector<price_hint>* hints = nullptr;

private:
    const std::unique_ptr<market_info>& tables_;
};

// The capture's pause as the roads use it: the flag is down while a pause lasts, and no map
// lock may be held then.
class test_pause : public handover_pause {
public:
    explicit test_pause(const test_host& host) : host_(host) {}
    void pause(std::chrono::milliseconds) override
    {
        EXPECT_EQ(host_.map_depth, 0) << "paused with the map lock held";
        ++clears;
        flag = false;
        if (on_pause)
            on_pause();
        ++sets;
        flag = true;
    }

    int clears = 0;
    int sets = 0;
    bool flag = true;
    std::function<void()> on_pause;  // while the locks are free

private:
    const test_host& host_;
};

class extraction_fixture : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        platform::set_clock([this] { return now; });
        installation_fixture::SetUp();
        load_share_list(share_list_csv());
    }

    // A Wednesday, 13:00.
    platform::TDateTime today = day_of(2024, 3, 13);
    platform::TDateTime now = today + clock_of(13, 0);

    std::unique_ptr<equity> make_share(const std::string& symbol, const std::string& subgroup,
                                       const std::string& name, const std::string& quote,
                                       const std::string& ceefax = "",
                                       const std::string& teletext = "",
                                       const std::string& videotext = "");
    // The shares of the list (but GONE) in the host's map, and ODD as an entity that is no
    // equity.
    void fill_map(test_host& host);
    equity& share_of(test_host& host, const std::string& key);

    std::vector<std::string> activity() const
    {
        return test_support::log_messages(activity_lines());
    }
    std::vector<std::string> errors() const
    {
        return test_support::log_messages(error_lines());
    }
    // Log messages that begin with the prefix.
    static std::vector<std::string> starting_with(const std::vector<std::string>& messages,
                                                  const std::string& prefix)
    {
        std::vector<std::string> found;
        for (const auto& message : messages)
            if (message.rfind(prefix, 0) == 0)
                found.push_back(message);
        return found;
    }
};

} // namespace extraction_test
