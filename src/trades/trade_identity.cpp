#include "trades/trade_identity.h"

#include <deque>
#include <mutex>
#include <unordered_set>

#include "text/conversions.h"

namespace {

// The identifiers this process made lately. Trades made in one instant share the time text,
// and three letters drawn for each can repeat (one pair in 17,576); a repeat made two trades
// one, so that commands on either met both. Only identifiers of the same instant can meet, so
// a window of the latest few thousand is enough.
class recent_trade_ids {
public:
    // Adds the identifier unless it was made lately; answers whether it was added.
    bool add_new(const std::string& id)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        if (!made_.insert(id).second)
            return false;
        order_.push_back(id);
        if (order_.size() > kept) {
            made_.erase(order_.front());
            order_.pop_front();
        }
        return true;
    }

private:
    static constexpr std::size_t kept = 4096;
    std::mutex mutex_;
    std::unordered_set<std::string> made_;
    std::deque<std::string> order_;
};

recent_trade_ids& recent_ids()
{
    static recent_trade_ids ids;
    return ids;
}

} // namespace

std::string new_trade_id(std::string_view kind_code, platform::TDateTime creation_time)
{
    std::string stem(kind_code);
    stem += double_to_string(creation_time);
    for (;;) {
        std::string id = stem + random_letters(3);
        if (recent_ids().add_new(id))
            return id;
    }
}
