#pragma once
// The "File Price Source" dialog: fills a new file price source (the file, interval, hours,
// market group, post-processing, the stamp patterns) and, when asked, appends a price hint
// for the file's text. Shown modally by the Data Capture window, which adds the source when
// the result flag is true and destroys it otherwise.
#include "ui/capture/source_dialog.h"

class file_price_source;

class TCreateFilePrice : public price_source_dialog {
    Q_OBJECT
public:
    // The hints go into the context's installation folder.
    TCreateFilePrice(QWidget* parent, const program_context& context, file_price_source& source,
                     bool& result);

    QLineEdit* FileEdit = nullptr;

protected:
    void create() override;

private:
    file_price_source& source_;
};
