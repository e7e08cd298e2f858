// The Create Single Stock window and the Multiple Stock Files Creator driven through their
// controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "archive_window_fixture.h"
#include "support/event_wait.h"
#include "support/temp_install.h"
#include "text/tagged_text.h"
#include "text/text_tables.h"
#include "ui/archive/create_single_stock.h"
#include "ui/archive/multi_stock_create.h"

namespace {

using test_support::read_bytes;
using test_support::run_events_until;
using test_support::write_bytes;

// Every file of a folder with its bytes.
std::map<std::string, std::string> files_in(const std::string& folder)
{
    // The paths are the keys, so the map puts them in order whatever order the folder is walked
    // in. Comparing two such maps shows an added, a removed and a changed file alike.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().string()] = read_bytes(entry.path().string());
    return files;
}

// Adds to the archive window fixture one way of putting a share in the archive: through the
// single-stock window itself, so that a kept share in these tests has the files the program would
// give it.
class CreatorWindows : public archive_window_test::archive_window_fixture {
protected:
    // ABC (LSE) made by the single-stock window with one end-of-day row and the basic
    // information given; its folder.
    std::string keep_share_abc(const char* basic_info)
    {
        auto* single = keep(new TCreateSingleStock(nullptr, context()));
        single->SymbolEdit->setText("ABC");
        single->BasicInfoEdit->setPlainText(basic_info);
        single->EndOfDayEdit->setPlainText("39048 1 2 0.5 1.5 100\n");
        // The click runs the window's handler before it returns, and callers list the folder
        // straight afterwards without running events. The files must therefore be written within
        // the click; only the window's own end may come later.
        single->SubmitBtn->click();
        // The share lands under FTSE_100 although a new window has INDICES chosen in its subgroup
        // list, so this path cannot be worked out from that selection. The closing slash matters:
        // callers append file names directly and look for the folder in a message.
        return install.path("data_archive/LSE/FTSE_100/ABC/");
    }
};

TEST_F(CreatorWindows, CreateSingleStockWritesThePanesAndCloses)
{
    auto* window = keep(new TCreateSingleStock(nullptr, context()));
    EXPECT_EQ(window->windowTitle(), "Create Single Stock Data Files");
    // Each list must open with a row chosen: front() on an empty selection is undefined, so a list
    // without its default would not fail here as an ordinary mismatch.
    EXPECT_EQ(window->TypeListBox->selectedItems().front()->text(), "EQUITY");
    EXPECT_EQ(window->SubgroupListBox->selectedItems().front()->text(), "INDICES");
    EXPECT_EQ(window->SectorListBox->selectedItems().front()->text(), "NONE SPECIFIED");
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);

    // A temporary information file that the pane wins over.
    install.write_file("data_archive/temp/ABC.info", "<precis> from the file </precis>");
    // The symbol has to match the name of the temporary file just written; with another symbol,
    // the pane winning over that file would prove nothing.
    window->SymbolEdit->setText("ABC");
    window->BasicInfoEdit->setPlainText("Typed here");
    const std::string ohlc = install.path("rows.ohlc");
    write_bytes(ohlc, "<header>\n</header>\n39048 1 2 0.5 1.5 100\n");
    // Queued before the click, because the button's handler asks for the file while the click is
    // still running.
    dialogs->file_answers.push_back(ohlc);
    window->OHLCBtn->click();
    // The pane shows the file as it is, its own header lines included. The row count further down
    // shows that these do not end up as rows of the stored file.
    EXPECT_EQ(window->EndOfDayText(), "<header>\n</header>\n39048 1 2 0.5 1.5 100\n");
    EXPECT_EQ(window->BasicInfo(), "Typed here");

    // Becomes null when the window is destroyed. The plain pointer would dangle from then on, so
    // nothing after the wait may use it.
    QPointer<TCreateSingleStock> watched(window);
    window->SubmitBtn->click();
    ASSERT_TRUE(run_events_until([&] { return watched.isNull(); }));
    const std::string folder = install.path("data_archive/LSE/FTSE_100/ABC/");
    EXPECT_EQ(tagged_value(read_bytes(folder + "ABC.info"), "basic_info"), "Typed here");
    const auto rows = read_string_matrix(folder + "ABC.eod");
    ASSERT_TRUE(rows);
    // Four rows of header block and then the one day, which is why the first day is at index 4.
    // Its date is a day number: 39048 is 27 November 2006.
    ASSERT_EQ(rows->size(), 5u);
    EXPECT_EQ((*rows)[4][0], "39048");
    EXPECT_TRUE(messages().empty());
}

TEST_F(CreatorWindows, CreateSingleStockStaysOpenWhenNothingCouldBeCreated)
{
    auto* window = keep(new TCreateSingleStock(nullptr, context()));
    // A symbol with a path step in it, which as part of a folder name would lead out of the
    // share's place. It is refused with a message, and the box keeps what was typed so that it can
    // be corrected.
    window->SymbolEdit->setText("../x");
    window->SubmitBtn->click();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Symbol(), "../x");
}

TEST_F(CreatorWindows, CreateSingleStockSaysThatTheShareListHasNoSuchRow)
{
    auto* window = keep(new TCreateSingleStock(nullptr, context()));
    window->SymbolEdit->setText("NEWCO");
    window->SubmitBtn->click();
    ASSERT_EQ(messages().size(), 1u);
    // The recorded dialogs hold the kind of each message, messages() only the texts; the same
    // index means the same message in both.
    EXPECT_EQ(dialogs->messages[0].kind, platform::message_kind::error);
    EXPECT_NE(messages()[0].find("the share list has no row for NEWCO on LSE"), std::string::npos)
        << messages()[0];
    EXPECT_EQ(window->StatusText->text().toStdString(), messages()[0]);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(CreatorWindows, ImportsFillThePanesAndClearAllEmptiesEverything)
{
    auto* window = keep(new TCreateSingleStock(nullptr, context()));
    const std::string info = install.path("info.txt");
    write_bytes(info, "Some basic information");
    dialogs->file_answers.push_back(info);
    window->FileImportBtn->click();
    EXPECT_EQ(window->BasicInfoEdit->toPlainText(), "Some basic information");
    EXPECT_EQ(window->BasicInfo(), "Some basic information");

    dialogs->file_answers.push_back("");  // cancelled: nothing changes
    window->CSVBtn->click();
    EXPECT_EQ(window->EndOfDayEdit->toPlainText(), "");
    // A cancelled choice still counts as a request: index 0 is the information file, index 1 the
    // CSV file whose filter is looked at here.
    ASSERT_EQ(dialogs->file_requests.size(), 2u);
    EXPECT_NE(dialogs->file_requests[1].filter.find("*.csv"), std::string::npos);

    window->NameEdit->setText("Name");
    window->SymbolEdit->setText("ABC");
    // Moves the market away from its opening choice, so that finding LSE again after Clear All
    // shows a reset and not a list that was never touched.
    window->MarketListBox->setCurrentRow(3);
    window->EndOfDayEdit->setPlainText("39048 1 1 1 1 1");
    window->ClearAllBtn->click();
    EXPECT_EQ(window->NameEdit->text(), "");
    EXPECT_EQ(window->SymbolEdit->text(), "");
    EXPECT_EQ(window->BasicInfoEdit->toPlainText(), "");
    EXPECT_EQ(window->EndOfDayText(), "");
    EXPECT_EQ(window->BasicInfo(), "");
    // Unlike the text boxes, the market list is not left empty: it goes back to the choice the
    // window opens with.
    EXPECT_EQ(window->MarketListBox->selectedItems().front()->text(), "LSE");
}

TEST_F(CreatorWindows, MultiStockCreatorMakesTheSharesOfTheListAsRead)
{
    auto* window = keep(new TMultiStockCreator(nullptr, context()));
    EXPECT_EQ(window->windowTitle(), "Multiple Stock Files Creator");
    const std::string list = install.path("symbols.info");
    write_bytes(list, "Symbol Market Name\n"
                      "AAA LSE FTSE_100 Alpha   Beta  Gamma\n"
                      "BBB LSE\n"
                      "CCC NYS DOW_JONES Cee Corp\n");
    dialogs->file_answers.push_back(list);
    window->OpenSymbolBtn->click();
    EXPECT_TRUE(window->StockListEdit->toPlainText().startsWith("Symbol Market Name"));
    ASSERT_TRUE(window->StockList().has_value());
    // Two shares from four lines, AAA and CCC: the title line has only three words and BBB stops
    // after its market, so neither gives symbol, market, subgroup and name.
    EXPECT_EQ(window->StockList()->size(), 2u);

    // A cancelled Symbol File keeps the list; the pane's text and the tag panes play no part.
    dialogs->file_answers.push_back("");
    window->OpenSymbolBtn->click();
    const std::string tags = install.path("tags.info");
    write_bytes(tags, "ZZZ LSE FTSE_100 Not From Here\n");
    dialogs->file_answers.push_back(tags);
    window->OpenCeefaxBtn->click();
    EXPECT_EQ(window->CeefaxEdit->toPlainText(), "ZZZ LSE FTSE_100 Not From Here\n");
    window->StockListEdit->setPlainText("DDD LSE FTSE_100 Typed In\n");

    QPointer<TMultiStockCreator> watched(window);
    window->CreateBtn->click();
    ASSERT_TRUE(run_events_until([&] { return watched.isNull(); }));
    const std::string info = read_bytes(install.path("data_archive/LSE/FTSE_100/AAA/AAA.info"));
    // The name is everything after the subgroup, with each run of spaces made one: the three
    // spaces after Alpha and the two after Beta are gone.
    EXPECT_EQ(tagged_value(info, "name"), "Alpha Beta Gamma");
    EXPECT_TRUE(std::filesystem::exists(install.path("data_archive/NYS/DOW_JONES/CCC/CCC.eod")));
    // Each missing folder rules out a different source: BBB the line that is too short, DDD the
    // text typed in the list's pane, ZZZ the file opened in the tag pane.
    EXPECT_FALSE(std::filesystem::exists(install.path("data_archive/LSE/FTSE_100/BBB")));
    EXPECT_FALSE(std::filesystem::exists(install.path("data_archive/LSE/FTSE_100/DDD")));
    EXPECT_FALSE(std::filesystem::exists(install.path("data_archive/LSE/FTSE_100/ZZZ")));
}

// A share list saved in UTF-16 is read as the text its pane shows: its shares are made under
// their names in Windows-1252 letters.
TEST_F(CreatorWindows, MultiStockCreatorReadsTheListAsItsPaneShowsIt)
{
    auto* window = keep(new TMultiStockCreator(nullptr, context()));
    const QString text = QString::fromUtf8("AAA LSE FTSE_100 Soci\u00E9t\u00E9 G\u00E9n\u00E9rale\r\n"
                                           "CCC NYS DOW_JONES Micha\u0142 Corp\r\n");
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray bytes = encoder.encode(text);
    const std::string list = install.path("symbols16.info");
    // The length is passed because UTF-16 text is full of zero bytes. Built from the pointer
    // alone, the string would end after FF FE 41, the byte order mark and half of the first A.
    write_bytes(list, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    dialogs->file_answers.push_back(list);
    window->OpenSymbolBtn->click();
    EXPECT_EQ(window->StockListEdit->toPlainText(),
              QString::fromUtf8("AAA LSE FTSE_100 Soci\u00E9t\u00E9 G\u00E9n\u00E9rale\n"
                                "CCC NYS DOW_JONES Michal Corp\n"));
    ASSERT_TRUE(window->StockList().has_value());
    EXPECT_EQ(window->StockList()->size(), 2u);
    QPointer<TMultiStockCreator> watched(window);
    window->CreateBtn->click();
    ASSERT_TRUE(run_events_until([&] { return watched.isNull(); }));
    const std::string info = read_bytes(install.path("data_archive/LSE/FTSE_100/AAA/AAA.info"));
    // A hex escape takes in every hex digit that follows it. These are followed by t, n and r,
    // which are none; a name with a letter from a to f there would need its literal split.
    EXPECT_EQ(tagged_value(info, "name"), "Soci\xE9t\xE9 G\xE9n\xE9rale");
    const std::string other = read_bytes(install.path("data_archive/NYS/DOW_JONES/CCC/CCC.info"));
    EXPECT_EQ(tagged_value(other, "name"), "Michal Corp");
}

// A share the archive keeps (made by the single-stock window with its basic information):
// the list's Create leaves its files byte for byte, makes the others, and says which is which.
TEST_F(CreatorWindows, MultiStockCreatorLeavesAShareAlreadyKeptAndSaysWhichItMade)
{
    const std::string folder = keep_share_abc("DEMO DATA: prices made up for the demonstration");
    // Reads the folder afresh at each call, so that the same call gives the state before and after
    // Create.
    const auto files_of = [&] { return files_in(folder); };
    const auto before = files_of();
    // Makes sure there is something to compare: with an empty folder, the equality after Create
    // would hold without showing anything.
    ASSERT_EQ(before.size(), 4u);
    ASSERT_TRUE(messages().empty());

    auto* window = keep(new TMultiStockCreator(nullptr, context()));
    const std::string list = install.path("symbols.info");
    // ABC is listed under a name that the kept share was not given, so writing its description
    // again would change the bytes and be noticed.
    write_bytes(list, "AAA LSE FTSE_100 Alpha\n"
                      "ABC LSE FTSE_100 Abc Holdings\n"
                      "CCC NYS DOW_JONES Cee Corp\n"
                      "XYZ LSE FTSE_250 Listed Elsewhere\n");
    dialogs->file_answers.push_back(list);
    window->OpenSymbolBtn->click();
    QPointer<TMultiStockCreator> watched(window);
    window->CreateBtn->click();
    ASSERT_TRUE(run_events_until([&] { return watched.isNull(); }));

    EXPECT_EQ(files_of(), before);
    EXPECT_TRUE(std::filesystem::exists(install.path("data_archive/LSE/FTSE_100/AAA/AAA.t_ent")));
    EXPECT_TRUE(std::filesystem::exists(install.path("data_archive/NYS/DOW_JONES/CCC/CCC.info")));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(dialogs->messages[0].kind, platform::message_kind::information);
    // The first two counts share out the four lines of the list, 3 made and 1 kept. The third is
    // no further group: it names the same three made shares again, as those without a matching
    // share list row.
    EXPECT_EQ(messages()[0],
              "Made : 3 (AAA, CCC, XYZ); already kept, left as they were : 1 (ABC); not in the "
              "share list under their market and subgroup, so not shown or read until "
              "stockslist.csv holds their rows (and the program starts again) : 3 (AAA, CCC, "
              "XYZ)");
}

// Create Files for a share the archive keeps asks first: No leaves every file and the window
// open, Yes replaces the description and basic information and keeps the end-of-day rows.
TEST_F(CreatorWindows, CreateSingleStockAsksBeforeReplacingAShareAlreadyKept)
{
    const std::string folder = keep_share_abc("DEMO DATA");
    const auto files_of = [&] { return files_in(folder); };
    const auto before = files_of();
    ASSERT_TRUE(messages().empty());

    auto* window = keep(new TCreateSingleStock(nullptr, context()));
    window->SymbolEdit->setText("ABC");
    // A day after the one already kept, 39049 against 39048, so that rows added to the old ones
    // can be told from rows put in their place.
    window->EndOfDayEdit->setPlainText("39049 2 3 1 2 200\n");
    window->SubmitBtn->click();  // no answer queued: No
    // A question is recorded among the messages like any other box, which is why the one that was
    // answered No counts here.
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].kind, platform::message_kind::question);
    EXPECT_NE(messages()[0].find("The files of ABC (LSE) are already in " + folder),
              std::string::npos)
        << messages()[0];
    EXPECT_EQ(files_of(), before);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->StatusText->text(), "The files of ABC (LSE) were left as they were");

    // Answers one question, the one the next click asks; true stands for Yes.
    dialogs->yes_no_answers.push_back(true);
    window->BasicInfoEdit->setPlainText("Replaced");
    QPointer<TCreateSingleStock> watched(window);
    window->SubmitBtn->click();
    ASSERT_TRUE(run_events_until([&] { return watched.isNull(); }));
    EXPECT_EQ(tagged_value(read_bytes(folder + "ABC.info"), "basic_info"), "Replaced");
    const auto rows = read_string_matrix(folder + "ABC.eod");
    ASSERT_TRUE(rows);
    // Four header rows, the kept day and the new one: Yes adds the typed row after the old one and
    // does not start the file again.
    ASSERT_EQ(rows->size(), 6u);
    EXPECT_EQ((*rows)[4][0], "39048");
    EXPECT_EQ((*rows)[5][0], "39049");
    // Both are the question, asked once for each click: a replacement that succeeds shows no
    // message of its own.
    EXPECT_EQ(messages().size(), 2u);
}

// Create with no share to make says why and leaves the window open: before a symbol file was
// read, and with one that lists no usable line. Quit then closes it.
TEST_F(CreatorWindows, MultiStockCreatorWithNoShareToMakeSaysWhyAndStaysOpen)
{
    auto* window = keep(new TMultiStockCreator(nullptr, context()));
    QPointer<TMultiStockCreator> watched(window);
    window->CreateBtn->click();
    // Runs the events the click left waiting before looking whether the window is still there.
    QApplication::processEvents();
    ASSERT_FALSE(watched.isNull());
    EXPECT_TRUE(window->isVisible());
    const std::string no_file = "Nothing to create: open a symbol file first (Symbol File), one "
                                "share a line: symbol, market, subgroup and name.";
    EXPECT_EQ(messages(), std::vector<std::string>{no_file});
    EXPECT_EQ(window->StatusText->text().toStdString(), no_file);

    const std::string list = install.path("titles.info");
    // Three ways for a line to hold no share: a title, an empty line, and one that ends after the
    // market.
    write_bytes(list, "Symbol Market Name\n\nAAA LSE\n");
    dialogs->file_answers.push_back(list);
    window->OpenSymbolBtn->click();
    window->CreateBtn->click();
    QApplication::processEvents();
    ASSERT_FALSE(watched.isNull());
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1], "Nothing to create: the symbol file " + list +
                                 " holds no share (one share a line: symbol, market, subgroup "
                                 "and name).");
    // Shorter than the message box's text: the path of the symbol file is left out, since a long
    // one would not fit the status line, as the width check below requires.
    EXPECT_EQ(window->StatusText->text().toStdString(),
              "Nothing to create: the symbol file holds no share (one share a line: symbol, "
              "market, subgroup and name).");
    EXPECT_LE(window->StatusText->fontMetrics().horizontalAdvance(window->StatusText->text()),
              window->StatusText->width());
    EXPECT_FALSE(std::filesystem::exists(install.path("data_archive/LSE/FTSE_100/AAA")));

    // A picture is taken only when the variable names a folder. That folder has to exist already,
    // since a save that fails also fails the test.
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(window->grab().save(QString::fromLocal8Bit(dir) + "/multi_stock_nothing.png"));
    }
    window->QuitBtn->click();
    EXPECT_TRUE(run_events_until([&] { return watched.isNull(); }));
}

} // namespace
