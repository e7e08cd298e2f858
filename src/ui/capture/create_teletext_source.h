#pragma once
// The "New Teletext Source" dialog: fills a new teletext source (channel, page, interval,
// hours, market subgroup, post-processing) and, when asked, appends a price hint for its
// pages. Shown modally by the Data Capture window, which adds the source when the result flag
// is true and destroys it otherwise.
#include "ui/capture/source_dialog.h"

class teletext_source;

class TCreateTeletextSource : public price_source_dialog {
    Q_OBJECT
public:
    // install_dir: the installation folder, whose "price_hint.info" takes the hints.
    TCreateTeletextSource(QWidget* owner, teletext_source& source, bool& result,
                          const std::string& install_dir);

    QLineEdit* ChannelEdit = nullptr;
    QLineEdit* PageEdit = nullptr;
    QComboBox* UpdateRateListBox = nullptr;
    QComboBox* SubgroupListBox = nullptr;
    QComboBox* StartTimeListBox = nullptr;
    QComboBox* StopTimeListBox = nullptr;
    QComboBox* ProcessListBox = nullptr;

protected:
    void create() override;

private:
    teletext_source& source_;
};
