#include <gtest/gtest.h>

#include <sstream>

#include "news/mfi_scale.h"
#include "support/temp_install.h"

namespace {

std::string event_type(const std::string& name, double rank, const std::string& keywords,
                       const std::string& extra = "")
{
    return "<news_event_type>\n<name> " + name + " </name>\n<MFI> " + std::to_string(rank)
           + " 0.25 0.75 0.9 </MFI>\n<keywords>\n" + keywords + "\n</keywords>\n" + extra
           + "</news_event_type>\n";
}

TEST(MfiScale, LoadsTheModelFileInRankOrder)
{
    test_support::temp_install install;
    install.write_file("data_archive/velmora.mfi_scale",
                       "model of news events\r\n"
                       + event_type("THREE", 3, "takeover\r\nbid for") + event_type("ONE", 1, "x")
                       + event_type("TWO", 2, "y")
                       + "<positive_connotation>\nup\nbeats forecast\nrecord\n</positive_connotation>\n"
                         "<negative_connotation>\twarning\tfall\t</negative_connotation>\n"
                         "<integrity>\n0.9 checked by hand\nlonely\nabc some text\n</integrity>\n");
    MFI_scale model;
    model.load_from_file(install.path("data_archive/velmora.mfi_scale"));

    ASSERT_EQ(model.get_event_types().size(), 3u);
    EXPECT_EQ(model.get_event_types()[0].name, "ONE");
    EXPECT_EQ(model.get_event_types()[1].name, "TWO");
    EXPECT_EQ(model.get_event_types()[2].name, "THREE");
    EXPECT_EQ(model.get_event_types()[2].keywords,
              (std::vector<std::string>{"takeover", "bid for"}));
    EXPECT_EQ(model.get_positive_connotation(),
              (std::vector<std::string>{"beats forecast", "record", "up"}));
    EXPECT_EQ(model.get_negative_connotation(), (std::vector<std::string>{"fall", "warning"}));
    ASSERT_EQ(model.get_integrity().size(), 2u);
    EXPECT_EQ(model.get_integrity()[0], std::make_pair(0.9, std::string("checked by hand")));
    EXPECT_EQ(model.get_integrity()[1], std::make_pair(-1.0, std::string("some text")));

    // A second load adds the types and integrity lines again; the connotations are replaced.
    model.load_from_file(install.path("data_archive/velmora.mfi_scale"));
    EXPECT_EQ(model.get_event_types().size(), 6u);
    EXPECT_EQ(model.get_integrity().size(), 4u);
    EXPECT_EQ(model.get_positive_connotation().size(), 3u);
}

TEST(MfiScale, MissingFileAndUnclosedTypes)
{
    MFI_scale missing;
    missing.load_from_file("/nonexistent/velmora.mfi_scale");
    EXPECT_TRUE(missing.get_event_types().empty());

    MFI_scale model;
    model.parse(event_type("A", 1, "a") + "<news_event_type><name> B </name>");
    ASSERT_EQ(model.get_event_types().size(), 1u);
    EXPECT_EQ(model.get_event_types()[0].name, "A");
}

TEST(MfiScale, BundledModelLoadsAndClassifies)
{
    MFI_scale model;
    model.load_from_file(std::string(VELMORA_SOURCE_DIR) + "/default_install/data_archive/velmora.mfi_scale");
    ASSERT_GE(model.get_event_types().size(), 6u);
    EXPECT_FALSE(model.get_positive_connotation().empty());
    EXPECT_FALSE(model.get_negative_connotation().empty());
    struct row {
        const char* body;
        const char* type;
        int sign;  // of the connotation
    };
    const row rows[] = {
        {"Tesco issues profit warning as sales fall", "PROFIT_WARNING", -1},
        {"Vodafone agrees recommended takeover offer from rival", "TAKEOVER", 1},
        {"BP raises dividend after record profits", "DIVIDEND", 1},
        {"Director buys 50,000 shares in Barclays", "DIRECTOR_DEALING", 1},
        {"Unilever reports full year results ahead of expectations", "RESULTS", 1},
        {"Investors file class action lawsuit against Boeing", "LAWSUIT", -1},
        {"The weather was mild today", "UNCLASSIFIED", 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.body);
        news_article a;
        a.body = r.body;
        model.classify_article(a);
        EXPECT_EQ(a.closest_event_type, r.type);
        if (r.sign > 0)
            EXPECT_GT(a.mfi_.value4, 0);
        else if (r.sign < 0)
            EXPECT_LT(a.mfi_.value4, 0);
        else
            EXPECT_EQ(a.mfi_.value4, 0);
    }
}

// --- classification ------------------------------------------------------------------------

news_article classified(const MFI_scale& model, const std::string& body)
{
    news_article a;
    a.body = body;
    model.classify_article(a);
    return a;
}

TEST(Classification, ChoosesTheTypeAsTable)
{
    MFI_scale model;
    model.parse(event_type("LOW", 2, "shares\nbid")                       // rank 2
                + event_type("HIGH", 5, "bid\nmerger\noffer\nboard")       // rank 5
                + event_type("EQUAL_A", 7, "alpha\nbeta\ngamma\ndelta")    // rank 7
                + event_type("EQUAL_B", 7, "alpha\nbeta")                  // rank 7
                + event_type("NEGATIVE", -1, "anything")                   // never a candidate
                + event_type("SYMBOLS", 1, R"(\d+ per cent\W)"));
    struct row {
        const char* body;
        const char* type;
    };
    const row rows[] = {
        {"Shares jump on BID", "HIGH"},              // rank wins over score; case ignored
        {"alpha news", "EQUAL_B"},                   // equal rank: 0.5 beats 0.25
        {"alpha beta gamma delta", "EQUAL_A"},       // equal rank and score: the first
        {"anything at all", "UNCLASSIFIED"},         // a negative rank is never chosen
        {"", "UNCLASSIFIED"},
        {"Profits up 20 per cent, says board", "HIGH"},
        {"Profits up 20 PER CENT.", "SYMBOLS"},      // \d and \W keep their meaning
        {"Profits up twenty per cent.", "UNCLASSIFIED"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.body);
        EXPECT_EQ(classified(model, r.body).closest_event_type, r.type);
    }
    // Equal scores at equal rank: the first type in the model's order.
    MFI_scale tie;
    tie.parse(event_type("FIRST", 3, "merger") + event_type("SECOND", 3, "merger"));
    EXPECT_EQ(classified(tie, "merger talks").closest_event_type, "FIRST");
}

TEST(Classification, ValuesAndConnotation)
{
    MFI_scale model;
    model.parse(event_type("RESULTS", 4, "results",
                           "<max_pos> 0.8 </max_pos>\n<max_neg> -0.6 </max_neg>\n"
                           "<positive>\nahead\nrecord\n</positive>\n<negative>\nbelow\nmiss\n</negative>\n")
                + event_type("NO_NEG", 4, "warning", "<max_pos> 0.5 </max_pos>\n<negative>\nfall\n</negative>\n")
                + "<positive_connotation>\nrise\ngain\n</positive_connotation>\n"
                  "<negative_connotation>\nloss\n</negative_connotation>\n");

    const news_article good = classified(model, "Results ahead of forecast, shares rise");
    EXPECT_EQ(good.closest_event_type, "RESULTS");
    EXPECT_EQ(good.mfi_.value1, 4);
    EXPECT_EQ(good.mfi_.value2, 0.25);
    EXPECT_EQ(good.mfi_.value3, 0.75);
    EXPECT_DOUBLE_EQ(good.mfi_.value4, 0.7 * 0.8 + 0.3 * 1.0);

    // Shares of positive and negative equal: the connotation ratio alone.
    const news_article even = classified(model, "results: ahead here, below there, loss");
    EXPECT_DOUBLE_EQ(even.mfi_.value4, 0.3 * -1.0);

    // max_neg missing from the file reads -1, the base of bad news.
    const news_article warned = classified(model, "warning as profits fall");
    EXPECT_EQ(warned.closest_event_type, "NO_NEG");
    EXPECT_DOUBLE_EQ(warned.mfi_.value4, 0.7 * -1.0);

    // Unclassified: 0.4 base from the model's words (any case), ratio with case counting.
    const news_article plain = classified(model, "Shares rise");
    EXPECT_EQ(plain.closest_event_type, "UNCLASSIFIED");
    EXPECT_EQ(plain.mfi_.value1, 1);
    EXPECT_DOUBLE_EQ(plain.mfi_.value4, 0.7 * 0.4 + 0.3 * 1.0);
    const news_article capital = classified(model, "Shares RISE");
    EXPECT_DOUBLE_EQ(capital.mfi_.value4, 0.7 * 0.4);  // the ratio does not see "RISE"
    EXPECT_DOUBLE_EQ(model.connotation("rise and gain, then loss"), 1.0 / 3.0);
    EXPECT_EQ(model.connotation("nothing"), 0.0);

    // Classifying twice gives the same; the empty model leaves everything unclassified.
    news_article again = good;
    model.classify_article(again);
    EXPECT_EQ(again.mfi_, good.mfi_);
    MFI_scale empty;
    const news_article none = classified(empty, "Results ahead");
    EXPECT_EQ(none.closest_event_type, "UNCLASSIFIED");
    MFI expected(1, 0.5, 0.5);
    EXPECT_EQ(none.mfi_, expected);
}

TEST(Classification, BadExpressionsMatchNothingButCount)
{
    MFI_scale model;
    model.parse(event_type("T", 1, "bid\n(unclosed"));
    const news_article a = classified(model, "bid (unclosed");
    EXPECT_EQ(a.closest_event_type, "T");
    EXPECT_EQ(model.get_event_types()[0].keywords.size(), 2u);

    // Keywords with a back-reference keep their meaning (a doubled letter here).
    MFI_scale doubled;
    doubled.parse(event_type("DOUBLE", 1, R"((\w)\1)" "\nzzz"));
    EXPECT_EQ(classified(doubled, "good").closest_event_type, "DOUBLE");
    EXPECT_EQ(classified(doubled, "gold").closest_event_type, "UNCLASSIFIED");
}

TEST(Classification, QuotedKeywordDoesNotHideTheOthers)
{
    // A quotation runs to the end of its keyword; "debt" alone still classifies.
    MFI_scale model;
    model.parse(event_type("QUOTED", 3, "\\Qrate (up)\n(?<n>debt)\nab\\Ecd"));
    EXPECT_EQ(classified(model, "debt takeover").closest_event_type, "QUOTED");
    EXPECT_EQ(classified(model, "rate (up) now").closest_event_type, "QUOTED");
    EXPECT_EQ(classified(model, "rates up").closest_event_type, "UNCLASSIFIED");
}

} // namespace
