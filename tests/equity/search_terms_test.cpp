// Company-name search terms, the plain name and the derivative codes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "equity_fixture.h"
#include "equity/equity_search_terms.h"
#include "regex/regex_finders.h"

namespace {

using equity_test::archive_fixture;
using ::testing::ElementsAreArray;
using list = std::vector<std::string>;

using SearchTerms = archive_fixture;

// Each row gives the share's fields and the exact result of both functions. The term list is
// compared in order and with its repeats: the name as stored, with capitalised words, in lower
// case when it has several words, then the shortened name in two forms, then symbol and market
// joined by a dot and by a colon, and last the quote symbol with a trailing blank.
TEST_F(SearchTerms, TermsAndPlainNameForATableOfShares)
{
    struct row {
        const char* name;
        const char* symbol;
        const char* market;
        const char* region;
        const char* quote;
        // Repeats belong here: a stored name that is already capitalised, such as "Alpha Beta
        // Holdings", is expected twice, and so is its shortened form.
        list terms;
        const char* plain;
    };
    const row rows[] = {
        {"Alpha Beta Holdings", "ABH", "LSE", "UK", "ABH.L",
         {"Alpha Beta Holdings", "Alpha Beta Holdings", "alpha beta holdings", "Alpha Beta",
          "Alpha Beta", "ABH.LSE", "ABH:LSE", "ABH.L "},
         "alpha beta"},
        // Two words: no shortened term, but the plain name drops the company type.
        {"Northgate Plc", "NGT", "LSE", "UK", "NGT.L",
         {"Northgate Plc", "Northgate Plc", "northgate plc", "NGT.LSE", "NGT:LSE", "NGT.L "},
         "northgate"},
        // "morocco" holds "co": a fragment of a company type is enough.
        {"Harbour Bank of Morocco", "HBM", "LSE", "UK", "HBM.L",
         {"Harbour Bank of Morocco", "Harbour Bank Of Morocco", "harbour bank of morocco",
          "Harbour Bank of", "Harbour Bank Of", "HBM.LSE", "HBM:LSE", "HBM.L "},
         "harbour bank of"},
        {"Tesco", "TSCO", "LSE", "UK", "TSCO.L",
         {"Tesco", "Tesco", "TSCO.LSE", "TSCO:LSE", "TSCO.L "}, "tesco"},
        // A short US ticker is an ordinary word; a short UK one is kept.
        {"Big Data Inc", "BD", "NYS", "US", "BD",
         {"Big Data Inc", "Big Data Inc", "big data inc", "Big Data", "Big Data", "BD.NYS",
          "BD:NYS"},
         "big data"},
        {"Big Data Inc", "BD", "NYS", "US", "BDTA",
         {"Big Data Inc", "Big Data Inc", "big data inc", "Big Data", "Big Data", "BD.NYS",
          "BD:NYS", "BDTA "},
         "big data"},
        {"BP", "BP", "LSE", "UK", "BP",
         {"BP", "BP", "BP.LSE", "BP:LSE", "BP "}, "bp"},
        {"", "ABC", "LSE", "UK", "ABC.L", {"ABC.LSE", "ABC:LSE", "ABC.L "}, ""},
        // Stored spacing stays in the stored and lower-case variants only.
        {"Alpha  Beta Holdings", "ABH", "LSE", "UK", "ABH.L",
         {"Alpha  Beta Holdings", "Alpha Beta Holdings", "alpha  beta holdings", "Alpha Beta",
          "Alpha Beta", "ABH.LSE", "ABH:LSE", "ABH.L "},
         "alpha beta"},
        // Without a quote symbol there is no quote term (a lone blank would match anything).
        {"Gamma Group", "GAM", "LSE", "UK", "",
         {"Gamma Group", "Gamma Group", "gamma group", "GAM.LSE", "GAM:LSE"}, "gamma group"},
        {"alpha beta plc", "AB", "LSE", "UK", "AB.L",
         {"alpha beta plc", "Alpha Beta Plc", "alpha beta plc", "alpha beta", "Alpha Beta",
          "AB.LSE", "AB:LSE", "AB.L "},
         "alpha beta"},
    };
    for (const auto& r : rows) {
        // The two "Big Data Inc" rows differ only in their quote symbol, so the trace needs it to
        // tell which one failed.
        SCOPED_TRACE(std::string(r.name) + " / " + r.region + " / " + r.quote);
        // The fourth argument is the same for every row, so differences in the results come from
        // the row's own fields.
        auto share = make_share(r.name, r.symbol, r.market, "G", r.region, r.quote);
        EXPECT_THAT(*get_news_search_terms(*share), ElementsAreArray(r.terms));
        EXPECT_EQ(get_plain_name(*share), r.plain);
    }
}

// The name holds brackets and a dot, which have a meaning in a regular expression, so terms joined
// without escaping would match the wrong texts.
TEST_F(SearchTerms, JoinedExpressionMatchesEachTermLiterally)
{
    auto share = make_share("S&P (Europe) Plc.", "SPE", "LSE", "G", "UK", "SPE.L");
    const std::string expression = get_news_search_expression(*share);
    // An expression that does not compile ends the test here, before any text is matched against
    // it.
    ASSERT_NO_THROW(compiled_regex{expression});
    struct row {
        const char* text;
        bool match;
    };
    // The false rows are near misses. Unescaped brackets would form a group and accept "S&P
    // Europe", and an unescaped dot would accept the x in "SPExLSE" and "SPExL". "S&P (Europe)
    // said" matches through the shortened name, and "SPE.L up" through the quote term, whose
    // trailing blank meets the one before "up".
    for (const row& r : {row{"Shares of S&P (Europe) Plc. rose", true},
                         row{"s&p (europe) plc. results", true},
                         row{"S&P (Europe) said", true},
                         row{"S&P Europe said", false},
                         row{"SPE:LSE up", true},
                         row{"SPExLSE up", false},
                         row{"SPE.L up", true},
                         row{"SPExL up", false}}) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(regex_contains(r.text, expression), r.match);
    }
}

TEST_F(SearchTerms, DerivativeCodesComeFromTheReferenceTables)
{
    install.write_file("stockslist.csv", "hdr\nABC,LSE,FTSE_100,UK,Abc Plc,ABC.LSE,ABC.L,ABC.L\n");
    install.write_file("data_archive/future.info", "<equity>\nABC LSE ABCFUT\n</equity>\n");
    // This table has no row for ABC, so the CFD code expected below can come only from the second
    // table.
    install.write_file("data_archive/cfd.info", "XYZ LSE XYZCFD\n");
    install.write_file("data_archive/cfd2.info", "ABC LSE ABCCFD2\n");
    install.write_file("data_archive/spreadbet.info", "ABC LSE ABCSB\n");
    // With the second table empty, the spread bet code has to come from the first.
    install.write_file("data_archive/spreadbet2.info", "");
    market_info reference(install.install_dir());

    auto share = make_share();
    EXPECT_EQ(get_future_code(*share, &reference), "ABCFUT");
    // No option table is written in this test, and the result is an empty string, not a failure.
    EXPECT_EQ(get_option_code(*share, &reference), "");
    EXPECT_EQ(get_cfd_code(*share, &reference), "ABCCFD2");
    EXPECT_EQ(get_spread_bet_code(*share, &reference), "ABCSB");
    // OTH stands in none of the tables, so its lookup must give an empty code and not another
    // share's ABCFUT.
    auto other = make_share("Other", "OTH");
    EXPECT_EQ(get_future_code(*other, &reference), "");
}

} // namespace
