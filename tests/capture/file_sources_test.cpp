#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <QStringEncoder>

#include "capture/file_news_source.h"
#include "capture/file_price_source.h"
#include "capture/page_exporter.h"
#include "capture/teletext_source.h"
#include "capture_fixture.h"
#include "platform/text_codec.h"
#include "support/charset_samples.h"

namespace capture_test {
namespace {

class TeletextSource : public capture_fixture {
protected:
    std::unique_ptr<teletext_source> make(const std::string& channel, int page)
    {
        auto source = std::make_unique<teletext_source>();
        source->set_export_folder(install.path("temp"));
        source->set_channel(channel);
        source->set_page(page);
        source->set_update_rate(300);
        return source;
    }
};

TEST(TeletextNames, ChannelAndPageChecksBeforeANameIsMade)
{
    struct row {
        const char* channel;
        int page;
        const char* path;  // "" when refused
    };
    const row rows[] = {
        {"BBC2", 220, "/t/BBC2_220.txt"},
        {"c-4_x", 100, "/t/c-4_x_100.txt"},
        {"ZDF", 899, "/t/ZDF_899.txt"},
        {"BBC2", 7, ""},
        {"BBC2", 99, ""},
        {"BBC2", 900, ""},
        {"", 220, ""},
        {"..", 220, ""},
        {"../etc", 220, ""},
        {"a/b", 220, ""},
        {"BBC 2", 220, ""},
        {"BBC2\n", 220, ""},
        {"BBC\\2", 220, ""},
    };
    for (const row& r : rows)
        EXPECT_EQ(teletext_export_path("/t", r.channel, r.page), r.path)
            << r.channel << " " << r.page;
    EXPECT_EQ(teletext_export_path("", "BBC2", 220), "");
}

TEST_F(TeletextSource, ReadsTheExportedPageAndSkipsAnUnchangedOne)
{
    auto source = make("BBC2", 220);
    source_fields fields = source->fields();
    fields.post_processing = "TO_UPPER";
    source->set_fields(fields);
    EXPECT_EQ(source->get_export_folder(), install.path("temp"));
    install.write_file("temp/BBC2_220.txt", "vodafone 123.5\n");

    advance_seconds(1);
    source->update();
    EXPECT_EQ(source->get_text(), "VODAFONE 123.5\n");
    EXPECT_TRUE(activity_logged("Read from Teletext : BBC2 page 220"));

    // The decoder has not exported the page again: no second set of the same prices. It is
    // looked at again once, shortly, then only at the source's period.
    advance_seconds(301);
    source->update();
    EXPECT_EQ(source->get_text(), "");
    EXPECT_TRUE(activity_logged("Read from Teletext : BBC2 page 220 : unchanged"));
    EXPECT_NEAR(source->get_next_update(), now() + unchanged_page_retry_seconds * one_second,
                1e-9);
    advance_seconds(unchanged_page_retry_seconds + 1);
    source->update();
    EXPECT_EQ(source->get_text(), "");
    EXPECT_NEAR(source->get_next_update(), now() + 300 * one_second, 1e-9);

    install.write_file("temp/BBC2_220.txt", "vodafone 124\n");
    advance_seconds(301);
    source->update();
    EXPECT_EQ(source->get_text(), "VODAFONE 124\n");
}

// The demo exporter writes its page once a minute and renames it into place; a read that
// comes while it writes finds the minute before's page. Read a minute later, the page of the
// minute between would be replaced by the next one before anyone read it: the page is looked
// at again within seconds, and every minute's page is read once.
TEST_F(TeletextSource, APageMetWhileTheExporterWritesItIsReadAfterwardsNotPassedOver)
{
    auto source = make(demo_channel, 220);
    source->set_update_rate(60);
    page_exporter exporter({{"VODAFONE", false, 100.0, 100.0}, {"HALEON", false, 300.0, 300.0}},
                           7);
    const export_request request{demo_channel, 220,
                                 teletext_export_path(install.path("temp"), demo_channel, 220)};
    std::vector<std::string> written;
    const auto export_minute = [&] {
        exporter.step();
        ASSERT_EQ(exporter.write_pages({request}, now()), 1);
        written.push_back(install.read_file("temp/DEMO_220.txt"));
    };
    std::vector<std::string> read;
    const auto read_when_due = [&] {
        if (now() > source->get_next_update()) {
            source->update();
            if (!source->get_text().empty())
                read.push_back(source->get_text());
        }
    };
    // The exporter writes a little after each minute's start. The source reads the first
    // page, and a minute later comes just before the exporter renames the next one into place.
    set_now(wednesday_at(12, 0));
    export_minute();
    advance_seconds(0.5);
    read_when_due();
    advance_seconds(60.1);
    read_when_due();
    advance_seconds(0.1);
    export_minute();
    platform::TDateTime next_export = wednesday_at(12, 2) + 0.7 * one_second;
    for (int second = 0; second < 200; ++second) {
        advance_seconds(1);
        if (now() > next_export - 0.001 * one_second) {
            export_minute();
            next_export += 60 * one_second;
        }
        read_when_due();
    }
    ASSERT_EQ(written.size(), 5u);
    EXPECT_EQ(read, written);
}

TEST_F(TeletextSource, MissingOrRefusedFileStillMovesTheSchedule)
{
    auto missing = make("BBC2", 221);
    auto climbing = make("..", 220);
    install.write_file("BBC2_220.txt", "outside the temp folder\n");
    advance_seconds(1);
    for (teletext_source* source : {missing.get(), climbing.get()}) {
        source->update();
        EXPECT_EQ(source->get_text(), "");
        EXPECT_EQ(source->get_last_update(), now());
        EXPECT_NEAR(source->get_next_update(), now() + 300 * one_second, 1e-9);
    }
    EXPECT_TRUE(activity_logged("Read from Teletext : BBC2 page 221"));
    EXPECT_TRUE(error_logged("Teletext Source : not a valid channel or page : .. page 220"));

    // A missing file between two reads of the same content does not hide the second.
    install.write_file("temp/BBC2_221.txt", "p\n");
    advance_seconds(301);
    missing->update();
    EXPECT_EQ(missing->get_text(), "p\n");
}

TEST_F(TeletextSource, NothingHappensOutsideTheGate)
{
    auto source = make("BBC2", 220);
    install.write_file("temp/BBC2_220.txt", "x\n");
    set_now(saturday_at(12));
    source->update();
    set_now(wednesday_at(12, 10));
    source->disable();
    source->update();
    EXPECT_EQ(source->get_text(), "");
    EXPECT_FALSE(activity_logged("Read from Teletext"));
    source.reset();
    EXPECT_TRUE(activity_logged("Teletext Source : Destroyed : BBC2 220"));
}

class FileSources : public capture_fixture {};

TEST_F(FileSources, ReadTheNamedFileWholeOnWeekdays)
{
    install.write_file("feeds/prices.txt", "abc 1.5\r\nxyz \xBD\r\n");
    file_price_source price;
    price.set_filename(install.path("feeds/prices.txt"));
    price.set_fields({.post_processing = "FIXUP_FRACTION"});
    file_news_source news;
    news.set_filename(install.path("feeds/none.txt"));

    set_now(saturday_at(12));
    price.update();
    EXPECT_EQ(price.get_text(), "");

    set_now(wednesday_at(12, 5));
    price.update();
    EXPECT_EQ(price.get_text(), "abc 1.5\nxyz .50\n");  // nothing appended
    EXPECT_TRUE(activity_logged("Read from File : " + install.path("feeds/prices.txt")));

    news.update();
    EXPECT_EQ(news.get_text(), "");
    EXPECT_NEAR(news.get_next_update(), now() + 300 * one_second, 1e-9);
    EXPECT_TRUE(activity_logged("Read from File : " + install.path("feeds/none.txt")));

    // A window whose start is not before its stop never reads.
    source_fields window = price.fields();
    window.start = 0.6;
    window.stop = 0.4;
    price.set_fields(window);
    advance_seconds(400);
    price.update();
    EXPECT_EQ(price.get_text(), "");
}

// A news or price file, or an exported teletext page, written in UTF-8 or in mixed bytes is read
// as program text: UTF-8 letters as their Windows-1252 ones (or the nearest), stray 8-bit
// bytes as they are.
TEST_F(FileSources, FilesOfUtf8OrMixedBytesAreReadAsProgramText)
{
    install.write_file("feeds/news.txt", "\xC5\x81ukasz Dvo\xC5\x99\xC3\xA1k joins Nestl\xC3\xA9"
                                         ", and it\x92s caf\xE9 news\n");
    install.write_file("feeds/prices.txt", "Nestl\xC3\xA9 \xC2\xA3" "1.5\n");
    install.write_file("temp/BBC2_220.txt", "NESTL\xC3\x89 \xC2\xA3" "2\n");
    file_news_source news;
    news.set_filename(install.path("feeds/news.txt"));
    file_price_source price;
    price.set_filename(install.path("feeds/prices.txt"));
    teletext_source teletext;
    teletext.set_export_folder(install.path("temp"));
    teletext.set_channel("BBC2");
    teletext.set_page(220);

    set_now(wednesday_at(12, 5));
    news.update();
    price.update();
    teletext.update();
    EXPECT_EQ(news.get_text(), "Lukasz Dvor\xE1k joins Nestl\xE9, and it\x92s caf\xE9 news\n");
    EXPECT_EQ(price.get_text(), "Nestl\xE9 \xA3" "1.5\n");
    EXPECT_EQ(teletext.get_text(), "NESTL\xC9 \xA3" "2\n");
}

// A news or price file written in UTF-16 with a byte-order mark of either order, or an exported
// teletext page so written, is read as program text, not as an empty or garbled one.
TEST_F(FileSources, FilesInUtf16OfEitherOrderAreReadAsProgramText)
{
    const QString prices = QString::fromUtf8("Nestl\u00E9 \u00A3" "1.5\nGlencore \u0391\u03B8\u03AE\u03BD\u03B1 2\n");
    const std::string expected = "Nestl\xE9 \xA3" "1.5\nGlencore Athina 2\n";
    int minute = 5;
    for (const auto order : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        SCOPED_TRACE(order == QStringConverter::Utf16LE ? "little-endian" : "big-endian");
        QStringEncoder encoder(order, QStringConverter::Flag::WriteBom);
        const QByteArray bytes = encoder.encode(prices);
        const std::string file(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        install.write_file("feeds/prices16.txt", file);
        install.write_file("feeds/news16.txt", file);
        install.write_file("temp/BBC2_221.txt", file);
        file_price_source price;
        price.set_filename(install.path("feeds/prices16.txt"));
        file_news_source news;
        news.set_filename(install.path("feeds/news16.txt"));
        teletext_source teletext;
        teletext.set_export_folder(install.path("temp"));
        teletext.set_channel("BBC2");
        teletext.set_page(221);
        set_now(wednesday_at(12, minute++));
        price.update();
        news.update();
        teletext.update();
        EXPECT_EQ(price.get_text(), expected);
        EXPECT_EQ(news.get_text(), expected);
        EXPECT_EQ(teletext.get_text(), expected);
    }
}

// A news file in another character set that names it only in its own declaration (an XML
// declaration or a page's <meta>) reads as the same file in UTF-8.
TEST_F(FileSources, AFileIsReadInTheCharsetItsOwnDeclarationNames)
{
    set_now(wednesday_at(12, 5));
    const auto read = [&](const std::string& content) {
        install.write_file("feeds/declared.txt", content);
        file_news_source news;
        news.set_filename(install.path("feeds/declared.txt"));
        advance_seconds(400);
        news.update();
        return news.get_text();
    };
    for (const test_support::charset_sample& row : test_support::charset_samples()) {
        SCOPED_TRACE(row.charset);
        const std::string set = row.charset;
        const std::string bytes = test_support::encoded_in(row.charset, row.utf8);
        ASSERT_FALSE(bytes.empty()) << set;
        const std::string expected = read(std::string("<p>") + row.utf8 + "</p>\n");
        EXPECT_EQ(expected, "<p>" + platform::utf8_to_cp1252(row.utf8) + "</p>\n");
        const std::string xml = "<?xml version=\"1.0\" encoding=\"" + set + "\"?>\n";
        const std::string meta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" +
                                 set + "\">\n";
        EXPECT_EQ(read(xml + "<p>" + bytes + "</p>\n"), xml + expected);
        EXPECT_EQ(read(meta + "<p>" + bytes + "</p>\n"), meta + expected);
    }
}

// Line ends are read after the decoder: a UTF-16 letter whose high byte is 0x0D before a line
// end is no CR. A price file in UTF-32 without a byte-order mark is read as the text it is, not
// as bytes with zeros among them.
TEST_F(FileSources, LineEndsAreTakenAfterDecodingAndUnmarkedUtf32IsRead)
{
    set_now(wednesday_at(12, 5));
    const auto encoded = [](QStringConverter::Encoding encoding, const char* utf8) {
        QStringEncoder encoder(encoding);
        const QByteArray bytes = encoder.encode(QString::fromUtf8(utf8));
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    };
    // U+0D15 is the bytes 15 0D in UTF-16LE, and the line end after it 0A 00: a 0D byte right
    // before a 0A byte.
    const std::string cut = encoded(QStringConverter::Utf16LE, "Tata \u0D15\nInfosys 2\r\n");
    install.write_file("feeds/news16.txt", cut);
    install.write_file("temp/BBC2_222.txt", cut);
    file_news_source news;
    news.set_filename(install.path("feeds/news16.txt"));
    teletext_source teletext;
    teletext.set_export_folder(install.path("temp"));
    teletext.set_channel("BBC2");
    teletext.set_page(222);
    advance_seconds(400);
    news.update();
    teletext.update();
    EXPECT_EQ(news.get_text(), "Tata _\nInfosys 2\n");
    EXPECT_EQ(teletext.get_text(), "Tata _\nInfosys 2\n");

    for (const auto order : {QStringConverter::Utf32LE, QStringConverter::Utf32BE}) {
        SCOPED_TRACE(order == QStringConverter::Utf32LE ? "little-endian" : "big-endian");
        install.write_file("feeds/prices32.txt",
                           encoded(order, "Nestlé £" "1.5\nGlencore 2.25\n"));
        file_price_source price;
        price.set_filename(install.path("feeds/prices32.txt"));
        advance_seconds(400);
        price.update();
        EXPECT_EQ(price.get_text(), "Nestl\xE9 \xA3" "1.5\nGlencore 2.25\n");
    }
}

// A file source named at something that is not a plain file says so and reads nothing: a pipe
// would otherwise hold the capture thread until some program writes into it, and what came
// through would go on to the extraction under a failed read. The helper thread writes into the
// pipe as soon as anyone opens it for reading, so a source that does opens gets its text.
TEST_F(FileSources, APipeOrAFolderIsNotReadAndSaysSo)
{
    const std::string pipe = install.path("feeds/prices.pipe");
    install.write_file("feeds/x.txt", "");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        while (!done) {
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                const char text[] = "VOD 100\n";
                (void)!::write(fd, text, sizeof text - 1);
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    struct row {
        std::string path;
        std::string reason;
    };
    const row rows[] = {
        {pipe, "not a plain file: " + pipe},
        {install.path("feeds"), "not a plain file: " + install.path("feeds")},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.path);
        file_price_source price;
        price.set_filename(r.path);
        advance_seconds(400);
        price.update();
        EXPECT_EQ(price.get_text(), "");
        EXPECT_EQ(price.get_update_report().outcome, update_report::state::failed);
        EXPECT_EQ(price.get_update_report().reason, r.reason);
        EXPECT_TRUE(error_logged("Data Capture : not a plain file : " + r.path));
    }
    done = true;
    writer.join();
}

} // namespace
} // namespace capture_test
