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
    // The hints go into the context's installation folder.
    TCreateTeletextSource(QWidget* parent, const program_context& context,
                          teletext_source& source, bool& result);

    QLineEdit* ChannelEdit = nullptr;
    QLineEdit* PageEdit = nullptr;

protected:
    void create() override;

private:
    teletext_source& source_;
};
