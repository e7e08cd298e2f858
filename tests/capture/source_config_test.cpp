/*
 * Checks the text form of the capture sources: how a source is written as a tagged block, and how
 * text holding such blocks becomes a list of sources again. Most tests go round a loop of block_of
 * or sources_to_text one way and create_sources_from_text the other, comparing the text byte for
 * byte, so element order and stray spaces count as part of the format. Others feed in missing,
 * malformed or awkward values and check the fallback and the logged line. The last two put
 * data_reader on top, where the region picks the folder, a start file wins over a preset, and each
 * load replaces the previous list.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "capture/data_reader.h"
#include "capture/file_news_source.h"
#include "capture/file_price_source.h"
#include "capture/source_blocks.h"
#include "capture/source_factory.h"
#include "capture/teletext_source.h"
#include "capture/web_news_source.h"
#include "capture/web_price_source.h"
#include "capture_fixture.h"

namespace capture_test {
namespace {

using ::testing::ElementsAre;

class SourceConfig : public capture_fixture {
protected:
    // The one source the text holds.
    std::unique_ptr<data_source> read_one(const std::string& text)
    {
        // Held as a non-const local so that the front element can be moved out below. Anything
        // else in the list is destroyed on return.
        source_list sources = create_sources_from_text(text, nullptr, {});
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and do not
        // compile in a function that returns one. A wrong count is therefore recorded and the
        // function goes on, so an empty list has to be handled on the next line, and callers check
        // for null before they use the result.
        EXPECT_EQ(sources.size(), 1u);
        return sources.empty() ? nullptr : std::move(sources.front());
    }

    // Turns a list into kind names in list order, so that a test can compare the kinds and their
    // order with a single ElementsAre.
    std::vector<std::string> kinds_of(const source_list& sources)
    {
        std::vector<std::string> kinds;
        for (const auto& s : sources)
            kinds.push_back(source_kind_name(*s));
        return kinds;
    }
};

// Pins the block of a source that nobody has configured. An unset text value appears as two spaces
// between its tags, one from each side of the empty value. The kinds differ in small ways that are
// part of the format: teletext and file blocks have a space after some closing tags and the web
// blocks have none, and an unset localtime is 0 in the former but blank in the web price block.
TEST_F(SourceConfig, DefaultBlocksAsWritten)
{
    teletext_source teletext;
    // The 220 in the expected text comes from this call; the other values are the ones the
    // constructor leaves.
    teletext.set_page(220);
    EXPECT_EQ(block_of(teletext),
              "<teletext_source>\n"
              " <channel>  </channel>\n"
              " <page> 220 </page>\n"
              " <update_rate> 300 </update_rate> \n"
              " <start> 24 </start> \n"
              " <stop> 2376 </stop> \n"
              " <name>  </name> \n"
              " <identifier>  </identifier>\n"
              " <market_subgroups>  </market_subgroups>\n"
              " <localtime> 0 </localtime>\n"
              " <date_format>  </date_format>\n"
              " <time_format>  </time_format>\n"
              " <datestamp_pattern>  </datestamp_pattern>\n"
              " <timestamp_pattern>  </timestamp_pattern>\n"
              " <field_separator>  </field_separator>\n"
              " <decimal_separator>  </decimal_separator>\n"
              " <post_processing>  </post_processing>\n"
              "</teletext_source>\n");

    // The web kinds write their subgroups under stocks_group, where the teletext and file kinds
    // use market_subgroups. A reader or writer that used one tag for all kinds would lose the
    // value.
    web_price_source web_price;
    EXPECT_EQ(block_of(web_price),
              "<web_price_source>\n"
              " <base_url>  </base_url>\n"
              " <arg>  </arg>\n"
              " <pre_arg>  </pre_arg>\n"
              " <post_arg>  </post_arg>\n"
              " <update_rate> 300 </update_rate>\n"
              " <start> 24 </start>\n"
              " <stop> 2376 </stop>\n"
              " <name>  </name>\n"
              " <identifier>  </identifier>\n"
              " <stocks_group>  </stocks_group>\n"
              " <localtime>  </localtime>\n"
              " <date_format>  </date_format>\n"
              " <time_format>  </time_format>\n"
              " <datestamp_pattern>  </datestamp_pattern>\n"
              " <timestamp_pattern>  </timestamp_pattern>\n"
              " <field_separator>  </field_separator>\n"
              " <decimal_separator>  </decimal_separator>\n"
              " <thousands_separator>  </thousands_separator>\n"
              " <post_processing>  </post_processing>\n"
              " <region>  </region>\n"
              " <polite> NO </polite>\n"
              "</web_price_source>\n");

    // This block has no name and no text format elements, and its identifier comes second, before
    // the arguments. The order differs from the web price block, so the two cannot share one body
    // as the file kinds do below.
    web_news_source web_news;
    EXPECT_EQ(block_of(web_news),
              "<web_news_source>\n"
              " <base_url>  </base_url>\n"
              " <identifier>  </identifier>\n"
              " <pre_arg>  </pre_arg>\n"
              " <arg>  </arg>\n"
              " <post_arg>  </post_arg>\n"
              " <update_rate> 300 </update_rate>\n"
              " <start> 24 </start>\n"
              " <stop> 2376 </stop>\n"
              " <post_processing>  </post_processing>\n"
              " <stocks_group>  </stocks_group>\n"
              "</web_news_source>\n");

    // Both file kinds write the same elements, and just the enclosing tag differs. Here localtime
    // has a space after its closing tag, which it does not have in the teletext block, so this
    // body cannot be reused there.
    const std::string file_body =
        " <filename>  </filename>\n"
        " <update_rate> 300 </update_rate> \n"
        " <start> 24 </start> \n"
        " <stop> 2376 </stop> \n"
        " <name>  </name> \n"
        " <identifier>  </identifier>\n"
        " <market_subgroups>  </market_subgroups>\n"
        " <localtime> 0 </localtime> \n"
        " <date_format>  </date_format>\n"
        " <time_format>  </time_format>\n"
        " <datestamp_pattern>  </datestamp_pattern>\n"
        " <timestamp_pattern>  </timestamp_pattern>\n"
        " <field_separator>  </field_separator> \n"
        " <decimal_separator>  </decimal_separator> \n"
        " <post_processing>  </post_processing> \n";
    EXPECT_EQ(block_of(file_price_source()),
              "<file_price_source>\n" + file_body + "</file_price_source>\n");
    EXPECT_EQ(block_of(file_news_source()),
              "<file_news_source>\n" + file_body + "</file_news_source>\n");
}

// Every kind, with every setting given, reads back as it was written.
TEST_F(SourceConfig, AllFiveKindsRoundTrip)
{
    // The values differ from field to field within a source, so a value that landed in a
    // neighbouring field would change the block. A localtime of 1.5 also shows that part hours
    // survive the trip through text.
    teletext_source teletext;
    teletext.set_channel("BBC2");
    teletext.set_page(220);
    text_format teletext_format;
    teletext_format.set_localtime_hours(1.5);
    teletext_format.date_format = "UK_DATE";
    teletext_format.time_format = "FORMAT_24H";
    teletext_format.datestamp_pattern = "DATE_STAMP";
    teletext_format.timestamp_pattern = "TIME_STAMP";
    teletext_format.field_separator = ";";
    teletext_format.decimal_separator = ",";
    // Designated initializers must follow the order in which the members are declared, so a new
    // member has to be added here in its declared place. Start and stop go in as fractions,
    // converted from the stored form used in the blocks.
    teletext.set_fields({.name = "Ceefax prices",
                         .identifier = "CEEFAX",
                         .update_rate = 120,
                         .start = stored_time_to_fraction("700"),
                         .stop = stored_time_to_fraction("2359"),
                         .post_processing = "FIXUP_FRACTION",
                         .market_subgroups = "FTSE_100 FTSE_250",
                         .format = teletext_format});

    web_price_source web_price;
    web_price.set_base_url("http://quotes.example/q?s=");
    web_price.set_arg("YAHOO_INDEX");
    web_price.set_pre_arg("pre");
    // The ampersand is the point of this value: it is held raw in the source and has to be escaped
    // in the block, where it appears as &amp;f=sl1d1t1.
    web_price.set_post_arg("&f=sl1d1t1");
    text_format web_format;
    // A negative offset with a part hour, to go with the positive one above: the sign must be kept
    // along with the fraction.
    web_format.set_localtime_hours(-1.5);
    web_format.date_format = "US_DATE";
    web_format.time_format = "FORMAT_12H";
    web_format.datestamp_pattern = "US_DATE1";
    web_format.timestamp_pattern = "TIME_DIGIT";
    web_format.field_separator = ",";
    web_format.decimal_separator = ".";
    web_format.thousands_separator = "'";
    web_price.set_fields({.name = "quotes",
                          .identifier = "QUOTE_PAGE_7",
                          .update_rate = 180,
                          .start = stored_time_to_fraction("800"),
                          .stop = stored_time_to_fraction("1630"),
                          .post_processing = "PREPROCESS_YAHOO_UK",
                          .market_subgroups = "FTSE_100",
                          .format = web_format});
    web_price.set_region("UK");
    web_price.set_polite(true);

    // No name or format is given, as the block of this kind has no elements for them. The three
    // arguments are left blank here; the next test fills them.
    web_news_source web_news;
    web_news.set_base_url("http://news.example/markets");
    web_news.set_fields({.identifier = "NEWS_ONE",
                         .update_rate = 600,
                         .start = stored_time_to_fraction("800"),
                         .stop = stored_time_to_fraction("1700"),
                         .post_processing = "STRIP_HTML",
                         .market_subgroups = "FTSE_100"});

    file_price_source file_price;
    file_price.set_filename("/data/feed/prices.txt");
    text_format file_format;
    file_format.set_localtime_hours(2);
    file_format.date_format = "UK_DATE1";
    file_format.time_format = "TIME_STAMP";
    file_format.datestamp_pattern = "DIGIT_DATE";
    file_format.timestamp_pattern = "FORMAT_24H";
    file_format.field_separator = "|";
    file_format.decimal_separator = ".";
    file_price.set_fields({.name = "feed",
                           .identifier = "FEED",
                           .update_rate = 90,
                           .start = stored_time_to_fraction("900"),
                           .stop = stored_time_to_fraction("1800"),
                           .post_processing = "TO_UPPER",
                           .market_subgroups = "FTSE_250",
                           .format = file_format});

    // Start, stop and the format are left out, so this source carries whatever they hold when not
    // given, and the round trip covers those values too. The next test has a file news block with
    // all of them filled.
    file_news_source file_news;
    file_news.set_filename("/data/feed/news.txt");
    file_news.set_fields({.name = "wire",
                          .identifier = "WIRE",
                          .update_rate = 240,
                          .post_processing = "NONE",
                          .market_subgroups = "DOW_JONES"});

    // The list type is spelt out because the addresses have five different pointer types, from
    // which no common element type would be deduced. Pointers also keep the real kind of each
    // source, which copies into the base type would cut off.
    for (const data_source* original :
         std::initializer_list<const data_source*>{&teletext, &web_price, &web_news,
                                                   &file_price, &file_news}) {
        // The text is compared with a second writing of the source read from it. That alone would
        // miss a value that the writer leaves out, since it would be absent both times, so the
        // getters below are compared with the original as well.
        const std::string written = block_of(*original);
        SCOPED_TRACE(written);
        const auto read = read_one(written);
        // Ends the test here, before the lines below dereference a null pointer.
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(source_kind_name(*read), source_kind_name(*original));
        EXPECT_EQ(block_of(*read), written);
        EXPECT_EQ(read->get_identifier(), original->get_identifier());
        EXPECT_DOUBLE_EQ(read->get_start_time(), original->get_start_time());
        EXPECT_DOUBLE_EQ(read->get_stop_time(), original->get_stop_time());
        EXPECT_EQ(read->get_update_rate(), original->get_update_rate());
    }
    // Politeness has no getter among those compared in the loop, so it is checked apart. The
    // static_cast is valid because the text was written from a web_price_source, whose kind the
    // loop has just compared.
    const auto polite = read_one(block_of(web_price));
    EXPECT_TRUE(static_cast<web_price_source&>(*polite).is_polite());
}

// A block of every kind with every element filled, as that kind writes it: read, each value
// lands in its own field and the block is written back to the byte.
TEST_F(SourceConfig, FilledBlocksOfEveryKindWriteBackToTheByte)
{
    // A block with the values that the common getters should give for it. Start and stop are kept
    // in stored form, as in the text, and compared after converting the fraction back: "700"
    // becomes a fraction on reading and must come out as "700" again. The subgroups come from
    // market_subgroups or stocks_group, depending on the kind, but are read through the same
    // getter.
    struct row {
        std::string block;
        const char* identifier;
        int rate;
        const char* start;
        const char* stop;
        const char* subgroups;
        const char* post_processing;
    };
    // Starts from fixed text instead of setters. If reader and writer both swapped two tags, a
    // trip that began with setters could still agree with itself; here the identifier, rate,
    // times, subgroups and post-processing are also checked against values given outside the
    // block.
    const row rows[] = {
        {"<teletext_source>\n"
         " <channel> BBC2 </channel>\n"
         " <page> 220 </page>\n"
         " <update_rate> 120 </update_rate> \n"
         " <start> 700 </start> \n"
         " <stop> 2359 </stop> \n"
         " <name> Ceefax prices </name> \n"
         " <identifier> CEEFAX </identifier>\n"
         " <market_subgroups> FTSE_100 FTSE_250 </market_subgroups>\n"
         " <localtime> 1.5 </localtime>\n"
         " <date_format> UK_DATE </date_format>\n"
         " <time_format> FORMAT_24H </time_format>\n"
         " <datestamp_pattern> DATE_STAMP </datestamp_pattern>\n"
         " <timestamp_pattern> TIME_STAMP </timestamp_pattern>\n"
         " <field_separator> ; </field_separator>\n"
         " <decimal_separator> , </decimal_separator>\n"
         " <post_processing> FIXUP_FRACTION </post_processing>\n"
         "</teletext_source>\n",
         "CEEFAX", 120, "700", "2359", "FTSE_100 FTSE_250", "FIXUP_FRACTION"},
        {"<web_price_source>\n"
         " <base_url> http://quotes.example/q?s= </base_url>\n"
         " <arg> YAHOO_INDEX </arg>\n"
         " <pre_arg> pre </pre_arg>\n"
         " <post_arg> &amp;f=sl1d1t1 </post_arg>\n"
         " <update_rate> 180 </update_rate>\n"
         " <start> 800 </start>\n"
         " <stop> 1630 </stop>\n"
         " <name> quotes </name>\n"
         " <identifier> QUOTE_PAGE_7 </identifier>\n"
         " <stocks_group> FTSE_100 </stocks_group>\n"
         " <localtime> -1.5 </localtime>\n"
         " <date_format> US_DATE </date_format>\n"
         " <time_format> FORMAT_12H </time_format>\n"
         " <datestamp_pattern> US_DATE1 </datestamp_pattern>\n"
         " <timestamp_pattern> TIME_DIGIT </timestamp_pattern>\n"
         " <field_separator> , </field_separator>\n"
         " <decimal_separator> . </decimal_separator>\n"
         " <thousands_separator> ' </thousands_separator>\n"
         " <post_processing> PREPROCESS_YAHOO_UK </post_processing>\n"
         " <region> UK </region>\n"
         " <polite> YES </polite>\n"
         "</web_price_source>\n",
         "QUOTE_PAGE_7", 180, "800", "1630", "FTSE_100", "PREPROCESS_YAHOO_UK"},
        {"<web_news_source>\n"
         " <base_url> http://news.example/markets </base_url>\n"
         " <identifier> NEWS_ONE </identifier>\n"
         " <pre_arg> a </pre_arg>\n"
         " <arg> b </arg>\n"
         " <post_arg> c </post_arg>\n"
         " <update_rate> 600 </update_rate>\n"
         " <start> 800 </start>\n"
         " <stop> 1700 </stop>\n"
         " <post_processing> STRIP_HTML </post_processing>\n"
         " <stocks_group> DOW_JONES </stocks_group>\n"
         "</web_news_source>\n",
         "NEWS_ONE", 600, "800", "1700", "DOW_JONES", "STRIP_HTML"},
        {"<file_price_source>\n"
         " <filename> /data/feed/prices.txt </filename>\n"
         " <update_rate> 90 </update_rate> \n"
         " <start> 900 </start> \n"
         " <stop> 1800 </stop> \n"
         " <name> feed </name> \n"
         " <identifier> FEED </identifier>\n"
         " <market_subgroups> FTSE_250 </market_subgroups>\n"
         " <localtime> 2 </localtime> \n"
         " <date_format> UK_DATE1 </date_format>\n"
         " <time_format> TIME_STAMP </time_format>\n"
         " <datestamp_pattern> DIGIT_DATE </datestamp_pattern>\n"
         " <timestamp_pattern> FORMAT_24H </timestamp_pattern>\n"
         " <field_separator> | </field_separator> \n"
         " <decimal_separator> . </decimal_separator> \n"
         " <post_processing> TO_UPPER </post_processing> \n"
         "</file_price_source>\n",
         "FEED", 90, "900", "1800", "FTSE_250", "TO_UPPER"},
        {"<file_news_source>\n"
         " <filename> /data/feed/news.txt </filename>\n"
         " <update_rate> 240 </update_rate> \n"
         " <start> 600 </start> \n"
         " <stop> 2000 </stop> \n"
         " <name> wire </name> \n"
         " <identifier> WIRE </identifier>\n"
         " <market_subgroups> DOW_JONES NAS_100 </market_subgroups>\n"
         " <localtime> -5 </localtime> \n"
         " <date_format> US_DATE </date_format>\n"
         " <time_format> FORMAT_12H </time_format>\n"
         " <datestamp_pattern> US_DATE1 </datestamp_pattern>\n"
         " <timestamp_pattern> TIME_DIGIT </timestamp_pattern>\n"
         " <field_separator> , </field_separator> \n"
         " <decimal_separator> . </decimal_separator> \n"
         " <post_processing> NONE </post_processing> \n"
         "</file_news_source>\n",
         "WIRE", 240, "600", "2000", "DOW_JONES NAS_100", "NONE"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.block);
        const auto read = read_one(r.block);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(block_of(*read), r.block);
        EXPECT_EQ(read->get_identifier(), r.identifier);
        EXPECT_EQ(read->get_update_rate(), r.rate);
        EXPECT_EQ(fraction_to_stored_time(read->get_start_time()), r.start);
        EXPECT_EQ(fraction_to_stored_time(read->get_stop_time()), r.stop);
        EXPECT_EQ(read->get_market_subgroups(), r.subgroups);
        EXPECT_EQ(read->get_post_processing(), r.post_processing);
    }
}

// Rules that apply when a web price source is built from text. A rate that is missing or under 60
// becomes 60, so 45 gives 60 while 300 stays. YES, yes and TRUE switch politeness on, but Yes and
// 1 do not, so the comparison is not simply case-blind. A missing or blank identifier is replaced
// by the base URL.
TEST_F(SourceConfig, WebPriceReadingRules)
{
    // The elements text is put after a fixed base_url, so each row names just what it varies and
    // the URL is there for the identifier to fall back on.
    struct row {
        const char* name;
        const char* elements;
        int rate;
        bool polite;
        const char* identifier;
    };
    const row rows[] = {
        {"rate below the floor", "<update_rate> 45 </update_rate>", 60, false, "http://a/"},
        {"no rate", "", 60, false, "http://a/"},
        {"polite YES", "<polite> YES </polite>", 60, true, "http://a/"},
        {"polite yes", "<polite>yes</polite>", 60, true, "http://a/"},
        {"polite TRUE", "<polite> TRUE </polite>", 60, true, "http://a/"},
        {"polite Yes", "<polite> Yes </polite>", 60, false, "http://a/"},
        {"polite 1", "<polite> 1 </polite>", 60, false, "http://a/"},
        {"own identifier", "<identifier> QP </identifier> <update_rate>300</update_rate>", 300,
         false, "QP"},
        {"empty identifier", "<identifier>  </identifier>", 60, false, "http://a/"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // This constructor takes the inside of a block, without the enclosing web_price_source
        // tags.
        web_price_source source(std::string("<base_url> http://a/ </base_url>") + r.elements,
                                nullptr);
        EXPECT_EQ(source.get_update_rate(), r.rate);
        EXPECT_EQ(source.is_polite(), r.polite);
        EXPECT_EQ(source.get_identifier(), r.identifier);
    }
    // Reading empty text does not leave the constructor's defaults in place: start and stop become
    // 0, whereas a default-constructed source writes 24 and 2376.
    web_price_source source("", nullptr);
    EXPECT_EQ(source.get_start_time(), 0.0);
    EXPECT_EQ(source.get_stop_time(), 0.0);
    // The floor of 60 belongs to reading and not to the setter: 30 set directly stays 30. Such a
    // value would be raised to 60 once the source had been written and read again.
    source.set_update_rate(30);
    EXPECT_EQ(source.get_update_rate(), 30);
}

// A localtime that is absent or not a number counts as 0 and is logged as an error, but the source
// is still created and the blocks after it are still read.
TEST_F(SourceConfig, TeletextWithoutNumericLocaltimeReadsZeroAndTheRestStillLoads)
{
    const std::string text =
        "<teletext_source> <channel> BBC2 </channel> <page> 220 </page> </teletext_source>\n"
        "<teletext_source> <channel> C4 </channel> <page> 310 </page>"
        " <localtime> soon </localtime> </teletext_source>\n"
        "<teletext_source> <channel> ZDF </channel> <page> 712 </page>"
        " <localtime> 1.5 </localtime> </teletext_source>\n";
    const source_list sources = create_sources_from_text(text, nullptr, {});
    ASSERT_EQ(sources.size(), 3u);
    // The cast relies on the text holding teletext blocks alone. Although the list is const, the
    // sources it points to are not, so a non-const reference can be taken.
    const auto hours = [&](std::size_t i) {
        return static_cast<teletext_source&>(*sources[i]).get_text_format().localtime_hours();
    };
    EXPECT_EQ(hours(0), 0.0);
    EXPECT_EQ(hours(1), 0.0);
    EXPECT_EQ(hours(2), 1.5);
    // The logged line quotes the text that was found, which is "" when the element is absent, then
    // gives the channel and page so that the faulty block can be identified.
    EXPECT_TRUE(error_logged("Teletext Source : localtime is not a number : \"\" : BBC2 220"));
    EXPECT_TRUE(error_logged("\"soon\" : C4 310"));
    // ZDF is the block after the two faulty ones, so its line shows that reading went on. The BBC2
    // line below shows that a source with a faulty localtime is created as well; its two spaces
    // before the channel are part of the message.
    EXPECT_TRUE(activity_logged("Created teletext_source : ZDF 712"));
    EXPECT_TRUE(activity_logged("Teletext Source : Created  BBC2"));
}

// By default the list is grouped by kind: web price, teletext, web news, file price, file news,
// whatever the order in the text. With block_order::as_written it follows the text. The unknown
// other_source block adds nothing to the list in either case.
TEST_F(SourceConfig, FactoryReadsAllKindsInKindOrderOrAsWritten)
{
    const std::string text =
        "<teletext_source> <channel> BBC2 </channel> <page> 220 </page>"
        " <localtime> 0 </localtime> </teletext_source>\n"
        "<file_news_source> <filename> /n.txt </filename> </file_news_source>\n"
        "<web_price_source> <base_url> http://p1/ </base_url> </web_price_source>\n"
        "<web_news_source> <base_url> http://n1/ </base_url> </web_news_source>\n"
        "<file_price_source> <filename> /p.txt </filename> </file_price_source>\n"
        "<web_price_source> <base_url> http://p2/ </base_url> </web_price_source>\n"
        "<other_source> <base_url> http://x/ </base_url> </other_source>\n";
    const source_list sources = create_sources_from_text(text, nullptr, {});
    EXPECT_THAT(kinds_of(sources),
                ElementsAre("web_price_source", "web_price_source", "teletext_source",
                            "web_news_source", "file_price_source", "file_news_source"));
    // Within a kind the text's order is kept: p1 comes before p2 although four other blocks lie
    // around and between them.
    EXPECT_EQ(sources[1]->get_identifier(), "http://p2/");
    // A list saved as it was shown reads back in the order of its blocks.
    EXPECT_THAT(kinds_of(create_sources_from_text(text, nullptr, {}, {}, block_order::as_written)),
                ElementsAre("teletext_source", "file_news_source", "web_price_source",
                            "web_news_source", "file_price_source", "web_price_source"));
    // The label after the kind depends on it: the base URL for web sources, channel and page for
    // teletext, the filename for file sources.
    for (const char* line :
         {"Created web_price_source : http://p1/", "Created web_price_source : http://p2/",
          "Created teletext_source : BBC2 220", "Created web_news_source : http://n1/",
          "Created file_price_source : /p.txt", "Created file_news_source : /n.txt"})
        EXPECT_TRUE(activity_logged(line)) << line;

    // A source class outside the five kinds gets a fixed name instead of an error.
    test_source other("X");
    EXPECT_EQ(source_kind_name(other), "Unknown Origin");
}

TEST_F(SourceConfig, ValuesHoldingTagsReadBackAsWritten)
{
    // A value with a tag's text in it (a post-processing command, a named group in a pattern)
    // is written escaped, so no other field takes it and saving again changes nothing.
    const std::string text = "<web_price_source><base_url><region></base_url></web_price_source>"
                             "<teletext_source> <channel> BBC2 </channel> <page> 220 </page>"
                             " <post_processing> REPLACE_ALL &lt;b&gt; | </post_processing>"
                             " <datestamp_pattern> (?<name>\\d+) </datestamp_pattern>"
                             " <localtime> 0 </localtime> </teletext_source>";
    // The input mixes raw and escaped tags on purpose. The raw <region> inside base_url must be
    // taken as part of the URL and not as the start of the region element, and &lt;b&gt; must be
    // read as <b>.
    const source_list sources = create_sources_from_text(text, nullptr, {});
    ASSERT_EQ(sources.size(), 2u);
    // A dynamic_cast to a reference throws if the source is of another kind, so a wrong order
    // fails the test instead of reading the wrong object.
    const auto& web = dynamic_cast<const web_price_source&>(*sources[0]);
    EXPECT_EQ(web.get_base_url(), "<region>");
    const auto& page = dynamic_cast<const teletext_source&>(*sources[1]);
    EXPECT_EQ(page.get_post_processing(), "REPLACE_ALL <b> |");

    // The raw form is accepted on reading, but writing gives the escaped one. The first save may
    // therefore differ from the text that was read, while later saves must not change any more.
    const std::string written = sources_to_text(sources);
    EXPECT_THAT(written, ::testing::HasSubstr(" <base_url> &lt;region&gt; </base_url>"));
    const source_list again = create_sources_from_text(written, nullptr, {});
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(dynamic_cast<const web_price_source&>(*again[0]).get_base_url(), "<region>");
    // The block gave no identifier, so the base URL stands in for it, and that value too must
    // survive the save with its angle brackets.
    EXPECT_EQ(again[0]->get_identifier(), "<region>");
    // The datestamp pattern contains (?<name>\d+). If its <name> were mistaken for an element,
    // part of the pattern would turn up here as the source's name.
    EXPECT_EQ(dynamic_cast<const teletext_source&>(*again[1]).get_name(), "");
    EXPECT_EQ(dynamic_cast<const teletext_source&>(*again[1]).get_post_processing(),
              "REPLACE_ALL <b> |");
    EXPECT_EQ(sources_to_text(again), written);
}

TEST_F(SourceConfig, UnclosedBlockEndsOnlyItsKind)
{
    // The web news block with n2 has no closing tag, and a complete web price block follows it.
    // That later block must still be found, since a fault in one kind does not stop the reading of
    // another.
    const std::string text =
        "<web_news_source> <base_url> http://n1/ </base_url> </web_news_source>\n"
        "<web_price_source> <base_url> http://p1/ </base_url> </web_price_source>\n"
        "<web_news_source> <base_url> http://n2/ </base_url>\n"
        "<web_price_source> <base_url> http://p2/ </base_url> </web_price_source>\n";
    const source_list sources = create_sources_from_text(text, nullptr, {});
    std::vector<std::string> ids;
    for (const auto& s : sources)
        ids.push_back(s->get_identifier());
    // The unclosed news block runs into the next news block's place: there is none, so
    // news reading ends after the first.
    EXPECT_THAT(ids, ElementsAre("http://p1/", "http://p2/", "http://n1/"));
    // Text without any block gives an empty list.
    EXPECT_TRUE(create_sources_from_text("", nullptr, {}).empty());
}

// Follows one reader through its loads in order; the steps build on the files written before them,
// so they cannot be rearranged. The counts show that a load replaces the list and does not add to
// it.
TEST_F(SourceConfig, ReaderReplacesLoadsAndSavesItsSources)
{
    context().set_region(market_region::us);
    data_reader reader(context());
    EXPECT_EQ(reader.locale_file("x.info"), install.path("locale/US/x.info"));

    // There is no datasource.info yet, so the US preset is what load_start_sources finds.
    install.write_file("locale/US/ds_default_dialup.info",
                       "<web_price_source> <base_url> http://dialup/ </base_url>"
                       " </web_price_source>\n");
    reader.load_start_sources();
    ASSERT_EQ(reader.source_count(), 1u);
    EXPECT_EQ(reader.sources()[0]->get_identifier(), "http://dialup/");

    // Once the start file exists it is preferred to the preset, which is still in the folder. The
    // count goes from 1 to 2, not 3, because the preset's source is dropped.
    install.write_file("locale/US/datasource.info",
                       "<web_news_source> <base_url> http://mine/ </base_url>"
                       " </web_news_source>\n"
                       "<file_price_source> <filename> /f.txt </filename>"
                       " </file_price_source>\n");
    reader.load_start_sources();
    ASSERT_EQ(reader.source_count(), 2u);
    EXPECT_EQ(reader.sources()[0]->get_identifier(), "http://mine/");

    // Saved and read again: the file price source comes back too.
    const std::string saved = reader.locale_file("last_datasource.info");
    ASSERT_TRUE(reader.write_sources(saved));
    // The first save is kept for comparison: after reading it back and saving again to the same
    // path, the bytes must be equal.
    const std::string first_save = install.read_file("locale/US/last_datasource.info");
    reader.create_sources_from_file(saved);
    ASSERT_EQ(reader.source_count(), 2u);
    EXPECT_EQ(source_kind_name(*reader.sources()[1]), "file_price_source");
    ASSERT_TRUE(reader.write_sources(saved));
    EXPECT_EQ(install.read_file("locale/US/last_datasource.info"), first_save);

    // A file that cannot be read empties the list.
    reader.create_sources_from_file(install.path("locale/US/missing.info"));
    EXPECT_EQ(reader.source_count(), 0u);
    // Emptying the list destroys the sources it held, and their destructors log these lines.
    EXPECT_TRUE(activity_logged("Web News Source : Destroyed"));
    EXPECT_TRUE(activity_logged("File Price Source : Destroyed"));
    // A name that climbs out of the region's folder gives an empty path.
    EXPECT_EQ(reader.locale_file("../x.info"), "");
}

TEST_F(SourceConfig, EuropeanRegionFallsBackToTheTeletextPreset)
{
    context().set_region(market_region::uk);
    // With no start file in the UK folder, the reader turns to this preset, whose name differs
    // from the one read for the US above.
    install.write_file("locale/UK/ds_default_ttx_dialup.info",
                       "<teletext_source> <channel> BBC2 </channel> <page> 220 </page>"
                       " <localtime> 0 </localtime> </teletext_source>\n");
    data_reader reader(context());
    reader.load_start_sources();
    ASSERT_EQ(reader.source_count(), 1u);
    EXPECT_EQ(source_kind_name(*reader.sources()[0]), "teletext_source");
}

} // namespace
} // namespace capture_test
