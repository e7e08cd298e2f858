#pragma once
// What the archive window tests share: a temporary installation with a small share list, the
// program context with its job owner, recorded dialogs, and an owner that gives the Import
// Historical Data window its download address.
#include <gtest/gtest.h>

#include <QPointer>
#include <memory>
#include <optional>
#include <string>

#include "archive_upkeep/archive_windows_owner.h"
#include "context/program_context.h"
#include "platform/dialogs.h"
#include "runtime/job_owner.h"
#include "support/installation_fixture.h"

namespace archive_window_test {

inline const char* const share_list =
    "Symbol,Market,Subgroup,Region,Name,Key,Quote,Download,C,T,V\n"
    "ABC,LSE,FTSE_100,UK,Abc Holdings,ABC.LSE,ABC.L,ABC.L,A,A,A\n"
    "XYZ,LSE,FTSE_100,UK,Xyz Group,XYZ.LSE,XYZ.L,XYZ.L,X,X,X\n";

class owner_stub : public archive_windows_owner {
public:
    std::optional<std::string> HistoricalPriceUrl(const std::string&, const std::string&) override
    {
        return url;
    }
    std::optional<std::string> url;
};

class archive_window_fixture : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        load_share_list(share_list);
        auto recorder = std::make_unique<platform::recording_dialogs>();
        dialogs = recorder.get();
        previous_dialogs = platform::install_dialogs(std::move(recorder));
        owner = std::make_unique<owner_stub>();
    }
    void TearDown() override
    {
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        jobs.shutdown();
        platform::install_dialogs(std::move(previous_dialogs));
        installation_fixture::TearDown();
    }

    // Keeps the window for the end of the test, whether or not it freed itself before.
    template <typename Window>
    Window* keep(Window* window)
    {
        windows.emplace_back(window);
        window->show();
        return window;
    }

    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : dialogs->messages)
            texts.push_back(m.text);
        return texts;
    }

    job_owner& jobs = context().jobs();
    std::unique_ptr<owner_stub> owner;
    platform::recording_dialogs* dialogs = nullptr;
    std::unique_ptr<platform::dialogs> previous_dialogs;
    std::vector<QPointer<QWidget>> windows;
};

} // namespace archive_window_test
