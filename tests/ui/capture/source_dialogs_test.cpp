/*
 * Drives the dialogs that make a capture source as a user would: fill the fields, click Create,
 * then look at the source, the result flag, the messages and the hint file. A dialog works on a
 * source and a bool that the test owns; when Create goes through, the source is filled, the bool
 * is true and the dialog closes, while a refusal shows a message and leaves it open. The fixture's
 * recorder keeps the messages shown and answers questions from yes_no_answers, so a test with
 * several clicks has to clear or count them. The layout test swaps in real message boxes and must
 * put the recorder back.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "capture/file_news_source.h"
#include "capture/file_price_source.h"
#include "capture/price_hint.h"
#include "capture/teletext_source.h"
#include "capture/web_news_source.h"
#include "capture/web_price_source.h"
#include "capture_window_fixture.h"
#include "ui/capture/create_file_price.h"
#include "ui/capture/create_news_source.h"
#include "ui/capture/create_teletext_source.h"
#include "ui/capture/create_web_price_source.h"
#include "ui/common/qt_dialogs.h"

namespace capture_window_test {
namespace {

// Collects what write_config puts out, so that a test can search it for single tags. The searches
// use find and so do not fix the order of the tags, but the blanks around a tag's value are part
// of what they match.
std::string block_of(const data_source& source)
{
    std::ostringstream out;
    source.write_config(out);
    return out.str();
}

// Keeps the order of the list box, so front() and back() of the result are the first and last time
// offered. An empty list gives an empty QStringList, on which front() and back() must not be
// called.
QStringList items_of(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// The whole text shown when a number field does not parse, compared for equality: a new wording in
// the dialogs has to be repeated here. A number that parses but lies out of range gets another
// message that names its field, as Page 99 or Localtime 25 do further down.
const std::string invalid = "Some of the parameters are invalid - please re-check their values";

class SourceDialogs : public capture_window_fixture {
protected:
    // Reads the hint file anew at every call, so a test can look at it after each click. The tests
    // take an empty string to mean that no hint was written.
    std::string hints() const { return install.read_file("price_hint.info"); }

    // Renders the dialog in every run, so a dialog that cannot be drawn fails even where no
    // pictures are wanted; a PNG is saved only when the environment names a directory. The dialog
    // is left showing, and goes away when the caller's object is destroyed.
    static void save_screenshot(QWidget& dialog, const char* name)
    {
        dialog.show();
        // Layout and first paint wait in the event queue after show(); handling them first lets
        // the picture have the dialog's final sizes.
        QApplication::processEvents();
        const QImage shot = dialog.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) {
            EXPECT_TRUE(shot.save(QString::fromLocal8Bit(dir) + "/" + name + ".png"));
        }
    }
};

// Only Channel and Page are typed; everything else the source holds afterwards comes from the
// dialog's own defaults. That makes this the place where a changed default shows up.
TEST_F(SourceDialogs, TeletextDefaultsWithAPageGiveTheDocumentedSource)
{
    teletext_source source;
    bool result = false;
    TCreateTeletextSource dialog(nullptr, context(), source, result);
    EXPECT_EQ(dialog.windowTitle(), "New Teletext Source");
    EXPECT_EQ(dialog.StatusText->text(), "Teletext is broadcast via the TV signal");
    EXPECT_EQ(dialog.HintCheckBox->text(), "Create Price Hint");
    EXPECT_EQ(items_of(dialog.StopTimeListBox).size(), 24);
    // The dialog has to be visible before Create: isVisible() is false for a dialog that was never
    // shown, so the later check that Create closed it would otherwise pass whatever Create did.
    dialog.show();
    dialog.ChannelEdit->setText("BBC2");
    dialog.PageEdit->setText("220");
    dialog.CreateBtn->click();
    EXPECT_TRUE(result);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(source.get_page(), 220);
    EXPECT_EQ(source.get_update_rate(), 10);
    EXPECT_EQ(source.get_market_subgroups(), "FTSE_100");
    EXPECT_DOUBLE_EQ(source.get_start_time(), 1.0 / 1440);  // 00:01
    // Times are fractions of a day. For a full hour the clock number over 2400 gives the same
    // value: 1600 / 2400 is 16 / 24, or two thirds. With minutes it does not, which is why 00:01
    // above is 1 / 1440 and not 1 / 2400.
    EXPECT_DOUBLE_EQ(source.get_stop_time(), 1600.0 / 2400);
    EXPECT_EQ(source.get_post_processing(), "NONE");
    EXPECT_EQ(source.get_text_format().localtime_hours(), 0.0);
    const std::string block = block_of(source);
    EXPECT_NE(block.find(" <decimal_separator> . </decimal_separator>"), std::string::npos);
    // An empty value still has the blank before it and the blank after it, hence the two blanks
    // between the tags.
    EXPECT_NE(block.find(" <field_separator>  </field_separator>"), std::string::npos);
    EXPECT_NE(block.find(" <datestamp_pattern> DATE_STAMP </datestamp_pattern>"), std::string::npos);
    EXPECT_NE(block.find(" <time_format> TIME_STAMP </time_format>"), std::string::npos);
    EXPECT_TRUE(messages->messages.empty());
    EXPECT_EQ(hints(), "");
}

// Each row spoils one number and keeps the other good, so the single message expected can only
// come from that field. The hint box is checked in every row: the empty hint file then shows that
// the refusal came before the hint was written, not that none was wanted.
TEST_F(SourceDialogs, ABadNumberKeepsTheDialogOpenAndWritesNoHint)
{
    struct row {
        const char* what;
        const char* page;
        const char* localtime;
    };
    // "2x0" begins with a digit, so a conversion that stops at the first bad character would take
    // it as 2; the whole text has to be a number. An empty field is refused like a wrong one and
    // does not count as 0.
    for (const row r : {row{"empty page", "", "0.0"}, row{"page not a number", "2x0", "0.0"},
                        row{"localtime not a number", "220", "abc"}, row{"empty localtime", "220", ""}}) {
        teletext_source source;
        bool result = false;
        TCreateTeletextSource dialog(nullptr, context(), source, result);
        dialog.show();
        dialog.NameEdit->setText("Shares");
        dialog.ChannelEdit->setText("BBC2");
        dialog.PageEdit->setText(r.page);
        dialog.LocalTimeEdit->setText(r.localtime);
        dialog.HintCheckBox->setChecked(true);
        // The recorder lives as long as the test while the dialog is new in each row, so without
        // this the second row would find two messages.
        messages->messages.clear();
        dialog.CreateBtn->click();
        ASSERT_EQ(messages->messages.size(), 1u) << r.what;
        EXPECT_EQ(messages->messages[0].text, invalid) << r.what;
        EXPECT_FALSE(result) << r.what;
        EXPECT_TRUE(dialog.isVisible()) << r.what;
        EXPECT_EQ(source.get_name(), "Shares") << r.what;  // set before the bad value
        EXPECT_EQ(hints(), "") << r.what;
        // Quit after a refused Create closes the dialog and leaves the result false, so the caller
        // does not take the half-filled source for a finished one.
        dialog.QuitBtn->click();
        EXPECT_FALSE(result);
        EXPECT_FALSE(dialog.isVisible());
    }
}

// Hours that end before (or as) they begin would make a source that rests for ever under
// "outside hours": every dialog refuses them, says why and stays open; later hours go through.
TEST_F(SourceDialogs, AStopNotAfterTheStartIsRefusedInEveryDialog)
{
    // The sources and the result are declared before the vector of dialogs, so they are destroyed
    // after it and the dialogs never outlive what they refer to. All five dialogs share the one
    // result, which therefore has to be reset before each click that is expected to fail.
    teletext_source teletext;
    web_price_source web_price;
    web_news_source web_news;
    file_price_source file_price;
    file_news_source file_news;
    bool result = false;
    std::vector<std::unique_ptr<source_dialog>> dialogs;
    dialogs.push_back(std::make_unique<TCreateTeletextSource>(nullptr, context(), teletext, result));
    dialogs.push_back(std::make_unique<TCreateWebPriceSource>(nullptr, context(), web_price, result));
    dialogs.push_back(std::make_unique<TCreateWebNewsSource>(nullptr, web_news, result));
    dialogs.push_back(std::make_unique<TCreateFilePrice>(nullptr, context(), file_price, result));
    dialogs.push_back(std::make_unique<TCreateFileNews>(nullptr, file_news, result));
    for (auto& dialog : dialogs) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        dialog->show();
        // Fills whatever starts empty so that the hours are the only thing left to refuse: a page
        // within 100 to 899, a Localtime that parses, and "x" where any text will do. ArgEdit
        // stays empty on purpose, which is why the web price dialog asks its question at the end.
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            if (edit->text().isEmpty() && edit->objectName() != "ArgEdit")
                edit->setText(edit->objectName() == "PageEdit"        ? "220"
                              : edit->objectName() == "LocalTimeEdit" ? "0"
                                                                      : "x");
        // The first pair ends before it begins, so hours across midnight are refused too; the
        // second has equal times and covers the edge, since the stop has to be later than the
        // start.
        for (const auto& [start, stop] : {std::pair{"1700", "0900"}, std::pair{"1700", "1700"}}) {
            dialog->StartTimeListBox->setCurrentText(start);
            dialog->StopTimeListBox->setCurrentText(stop);
            // A list box that is not editable ignores setCurrentText when no entry matches. These
            // two checks stop the test there, as the click would otherwise try the default hours
            // instead of the pair.
            ASSERT_EQ(dialog->StartTimeListBox->currentText(), start);
            ASSERT_EQ(dialog->StopTimeListBox->currentText(), stop);
            messages->messages.clear();
            result = false;
            dialog->CreateBtn->click();
            ASSERT_EQ(messages->messages.size(), 1u);
            // rfind with position 0 can match only at the very start, so comparing its result with
            // 0 tests for a prefix; the text may go on after this sentence.
            EXPECT_EQ(messages->messages[0].text.rfind(std::string("The Stop time ") + stop +
                                                           " is not after the Start time " + start +
                                                           ": the source would never read.",
                                                       0),
                      0u)
                << messages->messages[0].text;
            EXPECT_FALSE(result);
            EXPECT_TRUE(dialog->isVisible());
        }
        dialog->StopTimeListBox->setCurrentText("1800");
        messages->messages.clear();
        // Only the web price dialog uses this answer up. The other dialogs leave it in the queue,
        // so it is cleared at the end of the round and cannot answer a question of a later dialog.
        messages->yes_no_answers.push_back(true);  // the web price dialog asks about its one page
        dialog->CreateBtn->click();
        EXPECT_TRUE(result);
        EXPECT_FALSE(dialog->isVisible());
        messages->yes_no_answers.clear();
    }
    // The hours finally accepted, 1700 to 1800, are what the source holds; nothing of the refused
    // 0900 or of the equal stop stays behind.
    EXPECT_DOUBLE_EQ(web_price.get_start_time(), 17.0 / 24);
    EXPECT_DOUBLE_EQ(web_price.get_stop_time(), 18.0 / 24);
}

// A channel or page that cannot name the exporter's file would give a source failing at every
// read: the dialog says which field and why, stays open and makes nothing.
TEST_F(SourceDialogs, TeletextChannelAndPageMustNameAnExportedPage)
{
    // One try at the two fields, with the exact message expected; the one row without a message is
    // the one that must go through.
    struct row {
        const char* channel;
        const char* page;
        std::string message;  // "" when it goes through
    };
    // The part of the message that follows the typed channel, starting with the closing quote. For
    // the row "BBC 2" the whole text begins: The Channel "BBC 2" cannot name an exported page. An
    // empty channel gives two quotes side by side.
    const std::string bad_channel = "\" cannot name an exported page: type the channel's name in "
                                    "letters, digits, \"-\" and \"_\" (for example BBC2).";
    const row rows[] = {
        {"", "220", "The Channel \"" + bad_channel},
        {"BBC 2", "220", "The Channel \"BBC 2" + bad_channel},
        {"../x", "220", "The Channel \"../x" + bad_channel},
        {"BBC2", "99", "The Page 99 is no teletext page: pages run from 100 to 899."},
        {"BBC2", "900", "The Page 900 is no teletext page: pages run from 100 to 899."},
        {"BBC2", "-220", "The Page -220 is no teletext page: pages run from 100 to 899."},
        {"BBC2", "899", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.channel) + " " + r.page);
        teletext_source source;
        bool result = false;
        TCreateTeletextSource dialog(nullptr, context(), source, result);
        dialog.show();
        dialog.ChannelEdit->setText(r.channel);
        dialog.PageEdit->setText(r.page);
        messages->messages.clear();
        dialog.CreateBtn->click();
        if (r.message.empty()) {
            EXPECT_TRUE(result);
            // The number can be fixed here because a single row goes through, the one with page
            // 899, the highest allowed. A further good row would need its own page in the table.
            EXPECT_EQ(source.get_page(), 899);
            EXPECT_TRUE(messages->messages.empty());
            continue;
        }
        ASSERT_EQ(messages->messages.size(), 1u);
        EXPECT_EQ(messages->messages[0].text, r.message);
        EXPECT_FALSE(result);
        EXPECT_TRUE(dialog.isVisible());
        // The channel is still empty even in the rows where only the page was bad: both fields are
        // checked before either reaches the source. The name behaves differently, being set
        // already when a number is refused.
        EXPECT_EQ(source.get_channel(), "");
    }
}

// The Localtime shifts every price time the page gives: an offset beyond a day would date the
// prices in another year, so the price dialogs refuse it.
TEST_F(SourceDialogs, ALocaltimeBeyondADayIsRefused)
{
    struct row {
        const char* localtime;
        bool refused;
    };
    // 25 and -24.5 lie just outside the range and 24 on its edge, which is allowed. 1e300 parses
    // as a number, so it has to be caught by the range and gets the range message, not the one
    // about invalid parameters.
    const row rows[] = {{"25", true}, {"-24.5", true}, {"1e300", true}, {"-5", false},
                        {"24", false}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.localtime);
        file_price_source source;
        bool result = false;
        TCreateFilePrice dialog(nullptr, context(), source, result);
        dialog.show();
        dialog.FileEdit->setText("/data/prices.txt");
        dialog.LocalTimeEdit->setText(r.localtime);
        // With the hint wanted in every row, the empty hint file after a refusal shows that the
        // offset is checked before the hint is appended.
        dialog.HintCheckBox->setChecked(true);
        messages->messages.clear();
        dialog.CreateBtn->click();
        EXPECT_EQ(result, !r.refused);
        if (r.refused) {
            ASSERT_EQ(messages->messages.size(), 1u);
            EXPECT_EQ(messages->messages[0].text,
                      std::string("The Localtime ") + r.localtime +
                          " is not an offset of hours between the page's clock and yours: type a "
                          "number from -24 to 24 (0 when they agree).");
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(hints(), "");
        } else {
            EXPECT_TRUE(messages->messages.empty());
            EXPECT_DOUBLE_EQ(source.get_text_format().localtime_hours(), std::stod(r.localtime));
        }
        // A row that goes through leaves a hint file behind. Removing it gives each row a clean
        // start whatever the order of the table; after a refused row there is no file, and
        // remove() then just returns false.
        std::filesystem::remove(install.path("price_hint.info"));
    }
}

// The question about an address without a symbol, in the program's own message box: a host
// name wider than the screen breaks inside the name, every line of the question within the box
// and the box on the screen.
TEST_F(SourceDialogs, TheQuestionOfAnAddressWithoutASymbolShowsALongHostWholeOnTheScreen)
{
    // install_dialogs hands back the dialogs in use until now. They are kept here, because this
    // test needs a real QMessageBox to measure and the recorder shows none.
    std::unique_ptr<platform::dialogs> recorder =
        platform::install_dialogs(std::make_unique<platform::qt_dialogs>());
    web_price_source source;
    bool result = false;
    TCreateWebPriceSource dialog(nullptr, context(), source, result);
    dialog.show();
    // The host comes to 175 characters without a blank, so plain word wrap would find no place to
    // break it.
    const std::string address = "http://quotes-" + std::string(160, 'q') + ".example/q";
    QTest::keyClicks(dialog.BaseUrlEdit, QString::fromStdString(address));
    bool asked = false;
    // The ASSERT inside leaves only this lambda, not the test. The caller therefore still clicks
    // No after a failure here, and the recorder is still put back at the end.
    const auto look_at = [&](QMessageBox* box) {
        // Qt gives the text label of its message box this object name, and it is the only way to
        // reach the label from outside.
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        QString shown = label->text();
        // Zero width spaces let a line break without being seen. They are taken out so that the
        // text can be compared with the address as it was typed.
        shown.remove(QChar(0x200B));
        EXPECT_TRUE(shown.startsWith(QString::fromStdString("The address " + address +
                                                            " carries no quote symbol")))
            << shown.toStdString();
        // Three conditions together mean that no text is cut off: the widest piece that cannot
        // break fits the label's width, the wrapped lines fit its height, and the label lies
        // inside the box. The label's position is mapped to the box first, as rect() is in the
        // box's own coordinates.
        EXPECT_LE(label->minimumSizeHint().width(), label->width());
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        EXPECT_TRUE(box->rect().contains(QRect(label->mapTo(box, QPoint(0, 0)), label->size())));
        EXPECT_TRUE(box->screen()->availableGeometry().contains(box->frameGeometry()))
            << box->frameGeometry().width() << " px wide";
        if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR"))
            box->grab().save(QString::fromLocal8Bit(dir) + "/WebPriceSource_NoSymbolQuestion.png");
    };
    // Has to be set up before the click: the question runs its own event loop, so click() does not
    // return until the box is closed. The timer fires inside that loop, when the box is the active
    // modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            ADD_FAILURE() << "no question was asked";
            // Some other modal window would hold up click() for ever, so it is closed once the
            // failure has been noted.
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        asked = true;
        look_at(box);
        // Ends the box's event loop and lets the click on Create return; No also keeps the source
        // from being made, which the false result confirms.
        box->button(QMessageBox::No)->click();
    });
    dialog.CreateBtn->click();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(result);
    // Puts the recorder back for whatever runs after the real dialogs; it is reached even when a
    // check on the box has failed.
    platform::install_dialogs(std::move(recorder));
}

// Takes one source through the form twice, first with No and then with Yes to the question about
// the missing symbol, and checks the defaults it ends up with. A second dialog then shows the
// other way, where Arg names a kind of symbol and nothing is asked.
TEST_F(SourceDialogs, WebPriceDefaultsGiveTheDocumentedSource)
{
    load_share_list("Symbol,Market,Subgroup,Region,Name,Key,Quote,Download\n"
                    "SAP,GER,DAX_30,EU,SAP,SAP.GER,SAP.DE,SAP.DE\n"
                    "SIE,GER,DAX_30,EU,Siemens,SIE.GER,SIE.DE,SIE.DE\n");
    web_price_source source;
    bool result = false;
    TCreateWebPriceSource dialog(nullptr, context(), source, result);
    EXPECT_EQ(dialog.windowTitle(), "New Web Price Source");
    EXPECT_EQ(dialog.StatusText->text(), "Download web prices from a quote server");
    // Nothing pre-filled that a typed address would follow; a new source runs all day.
    EXPECT_EQ(dialog.BaseUrlEdit->text(), "");
    // Arg left empty reads one fixed page: the grey text it shows then is no value to take.
    EXPECT_EQ(dialog.ArgEdit->text(), "");
    const QString grey = dialog.ArgEdit->placeholderText();
    for (const char* kind : {"YAHOO_INDEX", "SYMBOL", "STOCK_INDEX", "INDEX", "NONE"})
        EXPECT_FALSE(grey.contains(QLatin1String(kind))) << grey.toStdString();
    EXPECT_TRUE(grey.startsWith("(empty")) << grey.toStdString();
    EXPECT_EQ(items_of(dialog.StartTimeListBox).size(), 25);
    EXPECT_EQ(items_of(dialog.StopTimeListBox).front(), "0100");
    EXPECT_EQ(items_of(dialog.StopTimeListBox).back(), "2359");
    EXPECT_EQ(dialog.StartTimeListBox->currentText(), "0001");
    EXPECT_EQ(dialog.StopTimeListBox->currentText(), "2359");
    dialog.show();
    // Whole in the field as it opens.
    EXPECT_LE(dialog.ArgEdit->fontMetrics().horizontalAdvance(grey),
              dialog.ArgEdit->contentsRect().width() - 8);
    QTest::keyClicks(dialog.BaseUrlEdit, " http://quotes.example/q?s= ");
    QTest::keyClicks(dialog.PostArgEdit, " &f=sl1 ");
    // Without an Arg the address names no share: the user is asked, and No keeps the form.
    dialog.CreateBtn->click();
    EXPECT_FALSE(result);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_EQ(messages->messages[0].kind, platform::message_kind::question);
    EXPECT_TRUE(messages->messages[0].text.starts_with(
        "The address http://quotes.example/q?s=&f=sl1 carries no quote symbol: the Arg field is "
        "empty, so the shares of the Market Subgroup \"FTSE_100\" are not named in it"))
        << messages->messages[0].text;
    // What to type to name the shares instead.
    EXPECT_NE(messages->messages[0].text.find("put YAHOO_INDEX"), std::string::npos);
    EXPECT_TRUE(messages->messages[0].text.ends_with(
        "(No: back to the form, to type the kind of symbol into Arg)"));
    // No answer was queued for the first click, and the recorder then counted as No. With this one
    // the same form, unchanged, goes through.
    messages->yes_no_answers = {true};
    dialog.CreateBtn->click();
    ASSERT_TRUE(result);
    EXPECT_EQ(source.get_base_url(), "http://quotes.example/q?s=");
    EXPECT_EQ(source.get_update_rate(), 60);
    EXPECT_EQ(source.get_market_subgroups(), "FTSE_100");
    EXPECT_DOUBLE_EQ(source.get_start_time(), 1.0 / 1440);  // 00:01
    EXPECT_DOUBLE_EQ(source.get_stop_time(), 1439.0 / 1440);  // 23:59
    EXPECT_EQ(source.get_text_format().localtime, "0");
    // The hours 0001 to 2359 of the clock: the new source still reads at 23:40 and rests
    // from 23:59 on; its block holds them in the blocks' own form.
    const platform::TDateTime wednesday = platform::EncodeDate(2024, 1, 10);
    EXPECT_EQ(source.resting_reason(wednesday + platform::EncodeTime(23, 40, 0, 0)), "");
    EXPECT_EQ(source.resting_reason(wednesday + platform::EncodeTime(23, 59, 0, 0)), "");
    // The stop holds to the second: 23:59:00 still reads and 23:59:01 rests. In the same way
    // 00:00:59 lies one second before the start at 00:01.
    EXPECT_EQ(source.resting_reason(wednesday + platform::EncodeTime(23, 59, 1, 0)),
              "outside hours");
    EXPECT_EQ(source.resting_reason(wednesday + platform::EncodeTime(0, 0, 59, 0)),
              "outside hours");
    const std::string block = block_of(source);
    // The block counts a day as 2400, so 00:01 is 1 / 1440 * 2400 = 1.66667 and 23:59 is 1439 /
    // 1440 * 2400 = 2398.33333. Full hours come out as the clock shows them, such as 800 and 1700
    // below.
    EXPECT_NE(block.find(" <start> 1.66667 </start>"), std::string::npos) << block;
    EXPECT_NE(block.find(" <stop> 2398.33333 </stop>"), std::string::npos) << block;
    // The ampersand of the typed "&f=sl1" is escaped in the block, whose values stand between
    // tags.
    EXPECT_NE(block.find(" <post_arg> &amp;f=sl1 </post_arg>"), std::string::npos);
    EXPECT_NE(block.find(" <post_processing> NONE </post_processing>"), std::string::npos);
    EXPECT_NE(block.find(" <date_format> DATE_STAMP </date_format>"), std::string::npos);
    EXPECT_NE(block.find(" <timestamp_pattern> TIME_STAMP </timestamp_pattern>"), std::string::npos);
    EXPECT_NE(block.find(" <decimal_separator> . </decimal_separator>"), std::string::npos);
    EXPECT_EQ(hints(), "");

    // An identifier kind as Arg gives the group's quote symbols at once; 0800 to 1700 is
    // stored as the clock numbers.
    web_price_source batch(info.get());
    TCreateWebPriceSource second(nullptr, context(), batch, result);
    second.ArgEdit->setText("YAHOO_INDEX");
    second.SubgroupListBox->setCurrentText("DAX_30");
    second.StartTimeListBox->setCurrentText("0800");
    second.StopTimeListBox->setCurrentText("1700");
    second.CreateBtn->click();
    // The two messages are the questions of the first dialog, one for each of its clicks on
    // Create; the second dialog adds none.
    EXPECT_EQ(messages->messages.size(), 2u) << "symbols follow: nothing to ask";
    EXPECT_EQ(batch.get_symbols(), (std::vector<std::string>{"SAP.DE", "SIE.DE"}));
    const std::string stored = block_of(batch);
    EXPECT_NE(stored.find(" <start> 800 </start>"), std::string::npos);
    EXPECT_NE(stored.find(" <stop> 1700 </stop>"), std::string::npos);
}

// Sets the two news dialogs side by side, as their stop lists are easily taken for the same: the
// web one has 23 entries without 2300, the file one 24 with it. Both trim the address or file
// name, tabs included, and both run from 00:01 to 23:59 unless told otherwise.
TEST_F(SourceDialogs, NewsDialogsDifferInTheirFieldAndStopList)
{
    web_news_source web;
    bool web_result = false;
    TCreateWebNewsSource web_dialog(nullptr, web, web_result);
    EXPECT_EQ(web_dialog.windowTitle(), "Web News Source");
    EXPECT_EQ(web_dialog.StatusText->text(), "Get news stories from the Internet");
    EXPECT_FALSE(items_of(web_dialog.StopTimeListBox).contains("2300"));
    EXPECT_EQ(items_of(web_dialog.StopTimeListBox).size(), 23);
    web_dialog.UrlEdit->setText("\thttp://news.example/ ");
    web_dialog.CreateBtn->click();
    ASSERT_TRUE(web_result);
    EXPECT_EQ(web.get_base_url(), "http://news.example/");
    EXPECT_EQ(web.get_update_rate(), 180);
    EXPECT_EQ(web.get_market_subgroups(), "FTSE_100");
    EXPECT_DOUBLE_EQ(web.get_start_time(), 1.0 / 1440);  // 00:01
    EXPECT_DOUBLE_EQ(web.get_stop_time(), 1439.0 / 1440);  // 23:59
    EXPECT_EQ(web.get_post_processing(), "NONE");

    file_news_source file;
    bool file_result = false;
    TCreateFileNews file_dialog(nullptr, file, file_result);
    EXPECT_EQ(file_dialog.windowTitle(), "File News Source");
    EXPECT_EQ(file_dialog.StatusText->text(), "Get news from a subscriber service");
    EXPECT_TRUE(items_of(file_dialog.StopTimeListBox).contains("2300"));
    EXPECT_EQ(items_of(file_dialog.StopTimeListBox).size(), 24);
    EXPECT_EQ(file_dialog.StopTimeListBox->currentText(), "2359");
    file_dialog.FileEdit->setText(" /data/news.txt");
    file_dialog.StartTimeListBox->setCurrentText("0800");
    file_dialog.StopTimeListBox->setCurrentText("1700");
    file_dialog.CreateBtn->click();
    ASSERT_TRUE(file_result);
    EXPECT_EQ(file.get_filename(), "/data/news.txt");
    EXPECT_DOUBLE_EQ(file.get_start_time(), 1.0 / 3);
    EXPECT_DOUBLE_EQ(file.get_stop_time(), 1700.0 / 2400);

    file_news_source quitted;
    // Starts as true, so that the false found after Quit must have been written by the dialog.
    bool quit_result = true;
    TCreateFileNews quit_dialog(nullptr, quitted, quit_result);
    quit_dialog.QuitBtn->click();
    EXPECT_FALSE(quit_result);
}

// The Localtime field opens empty and an empty number is refused, so the first Create fails and
// the second, with "0" typed into the same dialog, goes through. The file name is no such
// condition: it may stay empty.
TEST_F(SourceDialogs, FilePriceNeedsALocaltimeAndThenGivesTheDocumentedSource)
{
    file_price_source source;
    bool result = false;
    TCreateFilePrice dialog(nullptr, context(), source, result);
    EXPECT_EQ(dialog.windowTitle(), "File Price Source");
    EXPECT_EQ(dialog.StatusText->text(), "Use this to access data from a subscriber service");
    EXPECT_EQ(dialog.DecSepEdit->text(), "");
    EXPECT_EQ(dialog.StartTimeListBox->currentText(), "0001");
    EXPECT_EQ(dialog.StopTimeListBox->currentText(), "2359");
    dialog.show();
    dialog.CreateBtn->click();
    ASSERT_EQ(messages->messages.size(), 1u);
    EXPECT_EQ(messages->messages[0].text, invalid);
    EXPECT_FALSE(result);
    EXPECT_TRUE(dialog.isVisible());

    dialog.LocalTimeEdit->setText("0");
    dialog.CreateBtn->click();
    ASSERT_TRUE(result);
    EXPECT_EQ(source.get_update_rate(), 180);
    EXPECT_EQ(source.get_market_subgroups(), "FTSE_100");
    EXPECT_DOUBLE_EQ(source.get_start_time(), 1.0 / 1440);  // 00:01
    EXPECT_DOUBLE_EQ(source.get_stop_time(), 1439.0 / 1440);  // 23:59
    EXPECT_EQ(source.get_post_processing(), "NONE");
    EXPECT_EQ(source.get_filename(), "");
    const std::string block = block_of(source);
    EXPECT_NE(block.find(" <datestamp_pattern> DATE_STAMP </datestamp_pattern>"), std::string::npos);
    EXPECT_NE(block.find(" <time_format> TIME_STAMP </time_format>"), std::string::npos);
    EXPECT_NE(block.find(" <localtime> 0 </localtime>"), std::string::npos);
    EXPECT_EQ(hints(), "");
}

// A checked hint appends exactly one block per Create, through the price hint writer, after
// the blocks already there.
TEST_F(SourceDialogs, ACheckedHintAppendsOneBlockForTheSource)
{
    // Written straight through the hint writer before a dialog is used, so that a dialog replacing
    // the file instead of adding to it would lose this block.
    price_hint earlier;
    earlier.identifier = "EARLIER";
    ASSERT_TRUE(append_price_hint(install.path("price_hint.info"), earlier));

    teletext_source teletext;
    bool result = false;
    TCreateTeletextSource a(nullptr, context(), teletext, result);
    a.IDEdit->setText("BBC2 shares");
    a.ChannelEdit->setText("BBC2");
    a.PageEdit->setText("221");
    a.FieldSepEdit->setText(";");
    a.HintCheckBox->setChecked(true);
    a.CreateBtn->click();
    ASSERT_TRUE(result);

    web_price_source web;
    TCreateWebPriceSource b(nullptr, context(), web, result);
    b.IDEdit->setText("quotes.example");
    b.HintCheckBox->setChecked(true);
    // Arg is empty, so Create asks about the address first; without a Yes there would be no
    // source.
    messages->yes_no_answers = {true};  // one fixed page, as asked
    b.CreateBtn->click();

    file_price_source file;
    TCreateFilePrice c(nullptr, context(), file, result);
    c.IDEdit->setText("FEED");
    c.LocalTimeEdit->setText("1.5");
    c.DecSepEdit->setText(",");
    c.HintCheckBox->setChecked(true);
    c.CreateBtn->click();
    // The dialog was never shown and does not lock itself after a Create, so the button works
    // again and the same fields are written once more.
    c.CreateBtn->click();  // a second Create writes a second block

    const auto read = load_price_hints(install.path("price_hint.info"));
    // One earlier block, one each from the teletext and web dialogs and two from the file dialog
    // make five, read back in the order they were written.
    ASSERT_EQ(read.size(), 5u);
    EXPECT_EQ(read[0], earlier);

    // One object serves for all the blocks: each step below changes only the fields that differ
    // from the source before. A new check put in between has to keep to that order, since it takes
    // over every value set so far.
    price_hint expected;
    expected.identifier = "BBC2 shares";
    expected.preprocessing = "NONE";
    expected.decimal_separator = ".";
    expected.field_separator = ";";
    expected.symbol_price_pattern = "CEEFAX_SYMBOL";
    expected.datestamp_pattern = "DATE_STAMP";
    expected.timestamp_pattern = "TIME_STAMP";
    expected.assoc_sp_d = "FIRST";
    expected.assoc_sp_t = "FIRST_AFTER";
    expected.assoc_sp_v = "NONE";
    expected.date_format = "DATE_STAMP";
    expected.time_format = "TIME_STAMP";
    expected.localtime = "0";
    EXPECT_EQ(read[1], expected);

    // The web block goes back to an empty field separator, as nothing was typed there, and keeps
    // the decimal point and the localtime "0" of the teletext block.
    expected.identifier = "quotes.example";
    expected.field_separator = "";
    expected.symbol_price_pattern = "SYMBOL";
    expected.assoc_sp_d = "LAST_BEFORE";
    EXPECT_EQ(read[2], expected);

    // The file block keeps the web block's symbol pattern and empty separator; its comma and "1.5"
    // were typed into the form and stand in the hint as typed.
    expected.identifier = "FEED";
    expected.decimal_separator = ",";
    expected.assoc_sp_d = "FIRST_AFTER";
    expected.localtime = "1.5";
    EXPECT_EQ(read[3], expected);
    EXPECT_EQ(read[4], expected);
}

// Draws each of the five dialogs as it opens, with no field filled in. No button is clicked, so
// the sources and the shared result serve only to build the dialogs.
TEST_F(SourceDialogs, Screenshots)
{
    bool result = false;
    teletext_source teletext;
    TCreateTeletextSource a(nullptr, context(), teletext, result);
    save_screenshot(a, "create_teletext_source");
    web_price_source web;
    TCreateWebPriceSource b(nullptr, context(), web, result);
    save_screenshot(b, "create_web_price_source");
    web_news_source news;
    TCreateWebNewsSource c(nullptr, news, result);
    save_screenshot(c, "create_web_news_source");
    file_news_source file_news;
    TCreateFileNews d(nullptr, file_news, result);
    save_screenshot(d, "create_file_news");
    file_price_source file_price;
    TCreateFilePrice e(nullptr, context(), file_price, result);
    save_screenshot(e, "create_file_price");
}

} // namespace
} // namespace capture_window_test
