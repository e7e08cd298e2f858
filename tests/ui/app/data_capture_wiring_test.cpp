// The Data Capture window in the main window: made at start and shown with the others, its
// Start and Stop and the main window's agree, captured texts reach the main window's dispatch,
// and the shutdown saves its sources.
#include <QPointer>
#include <QToolButton>
#include <QLabel>
#include <chrono>

#include "capture/file_price_source.h"
#include "main_window_fixture.h"
#include "ui/app/main_menu_items.h"
#include "ui/capture/data_reader_window.h"

namespace {

using namespace std::chrono_literals;
using test_support::wait_until;

const std::string capture_shares =
    "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol\n"
    "VOD,LSE,FTSE_100,UK,Vodafone Group,VOD.LSE,VOD.L,VOD.L\n";

class DataCaptureInMain : public test_support::main_window_fixture {
protected:
    void SetUp() override
    {
        // A Wednesday noon that moves on with the real clock: sources come due.
        const auto started = std::chrono::steady_clock::now();
        platform::set_clock([started] {
            const std::chrono::duration<double> gone = std::chrono::steady_clock::now() - started;
            return platform::EncodeDate(2024, 1, 10) + 0.5 + gone.count() / 86400.0;
        });
        main_window_fixture::SetUp();
        install.write_file("velmora.setup", " <region> UK </region>\n");
        rebuild_settings();
    }
};

TEST_F(DataCaptureInMain, StartAndStopTheCaptureFromEitherWindowAndSaveItsSourcesAtShutdown)
{
    TMain& main = start(capture_shares);
    ASSERT_NE(main.windows().data_reader, nullptr);
    TDataReader& capture = *main.windows().data_reader;
    EXPECT_EQ(capture.parent(), &main);
    EXPECT_TRUE(capture.isVisible());  // the start-up view shows it
    EXPECT_TRUE(part<QToolButton>(main, main_menu_item::StartDataGatherButton)->isEnabled());
    EXPECT_FALSE(part<QToolButton>(main, main_menu_item::StopDataGatherButton)->isEnabled());

    // No sources in this installation: the Data Capture window asks for some.
    part<QToolButton>(main, main_menu_item::StartDataGatherButton)->click();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, "Please select some sources first! Try again ...");
    EXPECT_TRUE(part<QToolButton>(main, main_menu_item::StartDataGatherButton)->isEnabled());

    install.write_file("feed/prices.txt", "VOD 72.18\n");
    capture.capture().add_source(std::make_unique<file_price_source>(
        "<filename> " + install.path("feed/prices.txt") + " </filename> <start> 24 </start>"
        " <stop> 2376 </stop> <localtime> 0 </localtime>"));
    part<QToolButton>(main, main_menu_item::StartDataGatherButton)->click();
    EXPECT_FALSE(capture.StartBtn->isEnabled());
    EXPECT_FALSE(part<QToolButton>(main, main_menu_item::StartDataGatherButton)->isEnabled());
    EXPECT_TRUE(part<QToolButton>(main, main_menu_item::StopDataGatherButton)->isEnabled());
    EXPECT_EQ(status_panel(main, 0)->text(), QStringLiteral("Datacapture : ON"));

    // The text goes to the main window's dispatch, and is counted once it has.
    ASSERT_TRUE(wait_until([&] { return capture.StatusText->text() == "Bytes Received : 10"; }));

    // The Data Capture window's own Stop: the main window's buttons follow.
    for (int i = 0; i < 50 && !capture.StartBtn->isEnabled(); ++i) {
        capture.StopBtn->click();
        wait_until([] { return false; }, 5ms);
    }
    ASSERT_TRUE(capture.StartBtn->isEnabled());
    EXPECT_TRUE(part<QToolButton>(main, main_menu_item::StartDataGatherButton)->isEnabled());
    EXPECT_FALSE(part<QToolButton>(main, main_menu_item::StopDataGatherButton)->isEnabled());
    EXPECT_EQ(status_panel(main, 0)->text(), QStringLiteral("Datacapture : OFF"));

    const QPointer<QWidget> window = &capture;
    main.close();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(main.windows().data_reader, nullptr);
    EXPECT_NE(install.read_file("locale/UK/last_datasource.info").find("<file_price_source>"),
              std::string::npos);
    const auto lines = test_support::log_messages(activity_lines());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Datasources Destroyed : OK"), lines.end());
}

} // namespace
