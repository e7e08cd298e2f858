// The analysers' chart icons: which pictures are found, where they stand, and the
// all-or-nothing hand-over of an analyser.
#include <memory>
#include <set>
#include <tuple>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plotting/histo2d.h"
#include "portfolio/portfolio.h"
#include "portfolio/portfolio_file.h"
#include "portfolio_test_support.h"
#include "support/installation_fixture.h"

namespace {

using namespace portfolio_test;

// Checks how a portfolio finds, places and drops its analysers' icons. The fixture gives each
// portfolio a temporary installation, and each test writes the pictures there before add_analyzer,
// because that call is what reads them. The has_ and get_ queries by symbol and market then show
// which icons the portfolio holds, and the last test compares their rectangles with the slices of
// the analyser's own histogram.
class PortfolioIcons : public test_support::installation_fixture {
protected:
    // With the second member empty there is no share list to ask, so the region rests on the
    // exchange in the key alone.
    portfolio_context context() const { return {install.install_dir(), {}}; }
    // A false flag only skips the writing and removes nothing, so a file already there under that
    // name stays.
    void pictures(const std::string& id, bool calendar, bool trading) const
    {
        if (calendar)
            write_picture(install.path("portfolio/" + id + ".bmp"));
        if (trading)
            write_picture(install.path("portfolio/tt_" + id + ".bmp"));
    }
};

TEST_F(PortfolioIcons, PresenceFollowsThePicturesAndTheExactShareKey)
{
    struct row {
        const char* id;
        bool calendar, trading;
    };
    portfolio p(context());
    for (const row& r : {row{"ST1.1", true, true}, row{"ST1.2", false, true}, row{"ST1.3", true, false},
                         row{"ST1.4", false, false}}) {
        pictures(r.id, r.calendar, r.trading);
        // The fifth character of the identifier numbers the share: "ST1.3" gives the key
        // "^K3.LSE".
        std::unique_ptr<analyzer> a = finished_analyzer(r.id, std::string("^K") + r.id[4] + ".LSE");
        p.add_analyzer(a);
        // add_analyzer takes the pointer by reference and empties it once the portfolio owns the
        // analyser.
        EXPECT_EQ(a, nullptr);
    }
    EXPECT_TRUE(p.has_analyzer_icon("^K1", "LSE"));
    EXPECT_TRUE(p.has_trading_time_icon("^K1", "LSE"));
    EXPECT_FALSE(p.has_analyzer_icon("^k1", "LSE"));
    EXPECT_FALSE(p.has_analyzer_icon("^K1", "NYS"));
    // ST1.2 has only its tt_ picture: the two kinds are looked up independently, and one does not
    // stand in for the other.
    EXPECT_FALSE(p.has_analyzer_icon("^K2", "LSE"));
    EXPECT_TRUE(p.has_trading_time_icon("^K2", "LSE"));
    EXPECT_TRUE(p.has_analyzer_icon("^K3", "LSE"));
    EXPECT_FALSE(p.has_trading_time_icon("^K3", "LSE"));
    EXPECT_FALSE(p.has_analyzer_icon("^K4", "LSE"));
    EXPECT_EQ(p.get_analyzers().size(), 4u);  // no picture is no error
    EXPECT_TRUE(p.get_analyzer_icons("NONE", "LSE").empty());

    // Two analysers of one share, in list order; a removed analyser takes its icon along.
    pictures("ST1.5", true, true);
    std::unique_ptr<analyzer> second = finished_analyzer("ST1.5", "^K1.LSE");
    p.add_analyzer(second);
    const auto icons = p.get_analyzer_icons("^K1", "LSE");
    ASSERT_EQ(icons.size(), 2u);
    // Compares the pointers, not the pixels: each analyser holds a picture of its own.
    EXPECT_NE(icons[0].picture, icons[1].picture);
    EXPECT_EQ(icons[0].picture->width(), 6);
    p.remove_analyzer("ST1.1");
    EXPECT_EQ(p.get_analyzer_icons("^K1", "LSE").size(), 1u);
}

TEST_F(PortfolioIcons, AnUnreadablePictureLeavesThePortfolioAsItWas)
{
    install.write_file("portfolio/tt_ST2.1.bmp", "not a picture");
    // The calendar picture is good and only the tt_ one is broken, so the add fails with one of
    // the two icons readable; that one must not stay behind either.
    pictures("ST2.1", true, false);
    install.write_file("portfolio/ann.pfl", "<portfolio>\n <user_name> ann </user_name>\n</portfolio>\n");
    portfolio p(context());
    p.load_from_file(install.path("portfolio/ann.pfl"));
    // Taken after the load, so the later comparison shows only what the failed add did to the
    // file.
    const std::string before = install.read_file("portfolio/ann.pfl");

    std::unique_ptr<analyzer> a = finished_analyzer("ST2.1", "VOD.LSE");
    analyzer* held = a.get();
    EXPECT_THROW(p.add_analyzer(a), std::exception);
    EXPECT_EQ(a.get(), held);  // still the caller's
    EXPECT_TRUE(p.get_analyzers().empty());
    EXPECT_FALSE(p.has_analyzer_icon("VOD", "LSE"));
    EXPECT_EQ(install.read_file("portfolio/ann.pfl"), before);

    // In a file, such an analyser is read without its pictures rather than lost.
    p.get_analyzers();
    const std::string text = "<portfolio>\n <user_name> ann </user_name>\n<analyzers>\n<stochastic>" +
                             stochastic_record("ST2.1", "VOD.LSE") + "</stochastic>\n</analyzers>\n</portfolio>\n";
    portfolio q(context());
    EXPECT_TRUE(portfolio_file::read(q, text).empty());
    EXPECT_EQ(q.get_analyzers().size(), 1u);
    EXPECT_FALSE(q.has_trading_time_icon("VOD", "LSE"));
}

TEST_F(PortfolioIcons, AnIdentifierAlreadyPlacedKeepsItsIcon)
{
    pictures("ST3.1", true, true);
    portfolio p(context());
    std::unique_ptr<analyzer> first = finished_analyzer("ST3.1", "VOD.LSE");
    p.add_analyzer(first);
    // Copied out, as the list it comes from may be a temporary that ends with this statement.
    const rectangle place = p.get_analyzer_icons("VOD", "LSE")[0].place;
    // Same identifier, other exchange: placed afresh, a NYS share would get US hours and so
    // another right edge.
    std::unique_ptr<analyzer> again = finished_analyzer("ST3.1", "VOD.NYS");
    p.add_analyzer(again);
    EXPECT_EQ(p.get_analyzers().size(), 2u);
    const auto kept = p.get_analyzer_icons("VOD", "NYS");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_DOUBLE_EQ(kept[0].place.right(), place.right());  // UK hours, not US
}

TEST_F(PortfolioIcons, TheRightEdgeFollowsTheShareRegion)
{
    std::map<std::string, std::string> share_list = {{"BT.A/LSE", "UK"}, {"SAP/GER", "EU"}};
    // The lookup captures the map by reference, so the entries changed further down count at the
    // next call; the map must outlive the portfolio.
    portfolio p({install.install_dir(), [&](const std::string& symbol, const std::string& market) {
                     const auto at = share_list.find(symbol + "/" + market);
                     return parse_market_region(at == share_list.end() ? "" : at->second);
                 }});
    EXPECT_EQ(p.icon_region("IBM.NYS"), market_region::us);
    EXPECT_EQ(p.icon_region("AAPL.NAS"), market_region::us);
    EXPECT_EQ(p.icon_region("SAP.GER"), market_region::eu);
    EXPECT_EQ(p.icon_region("BT.A.LSE"), market_region::uk);  // split at the last dot
    EXPECT_EQ(p.icon_region("VOD.LSE"), market_region::uk);   // not in the list: London hours
    // Without a dot there is no exchange to go by, and the region falls back to UK.
    EXPECT_EQ(p.icon_region("NOKEY"), market_region::uk);
    share_list["ODD/NYS"] = "EU";
    EXPECT_EQ(p.icon_region("ODD.NYS"), market_region::eu);  // the share list has the last word
    // A region the share list does not know leaves the exchange's.
    share_list["ODD/NYS"] = "uk";
    // Lower-case "uk" is not recognised as "UK"; if it were, this would be uk instead of the us
    // that NYS gives.
    EXPECT_EQ(p.icon_region("ODD.NYS"), market_region::us);

    // Monday 06:00 to 09:36: the last slice ends at different times in the three regions'
    // hours.
    std::set<double> rights;
    for (const auto& [id, key, region] : {std::tuple{"ST4.1", "IBM.NYS", market_region::us},
                                           std::tuple{"ST4.2", "SAP.GER", market_region::eu},
                                           std::tuple{"ST4.3", "BT.A.LSE", market_region::uk}}) {
        SCOPED_TRACE(key);
        pictures(id, true, true);
        // The fractions are parts of a day: .25 is 06:00 and .4 is 09:36. The icon's left edge is
        // the middle value, not the earlier 45355.2.
        std::unique_ptr<analyzer> a = finished_analyzer(id, key, 45355.2, 45355.25, 45355.4);
        p.add_analyzer(a);
        const std::string k = key;
        // Splits at the last dot as icon_region does: "BT.A.LSE" is asked for as "BT.A" and "LSE".
        const auto icons = p.get_trading_time_icons(k.substr(0, k.rfind('.')), k.substr(k.rfind('.') + 1));
        ASSERT_EQ(icons.size(), 1u);
        // The add has emptied the local pointer, so the analyser is reached as the newest in the
        // portfolio's list.
        const histo2D& fan = *p.get_analyzers().back()->get_output();
        // A slice's time is its start, so one slice width is added to reach its end.
        EXPECT_DOUBLE_EQ(icons[0].place.right(), fan.market_slice_time(2, region) + fan.slice_width());
        EXPECT_DOUBLE_EQ(icons[0].place.left(), 45355.25);
        const auto occupied = fan.new_occupied_rectangle();
        EXPECT_DOUBLE_EQ(icons[0].place.top(), occupied->top());
        EXPECT_DOUBLE_EQ(icons[0].place.bottom(), occupied->bottom());
        rights.insert(icons[0].place.right());
    }
    // Equal edges would collapse in the set. Three entries prove that the region really moves the
    // edge, which the checks in the loop would not notice if market_slice_time gave the same time
    // for every region.
    EXPECT_EQ(rights.size(), 3u);
}

} // namespace
