#pragma once
// The "New Web Price Source" dialog: fills a new web price source (addresses, interval,
// hours, market subgroup, post-processing, the stamp patterns) and, when asked, appends a
// price hint for its pages. Shown modally by the Data Capture window, which adds the source
// when the result flag is true and destroys it otherwise.
#include "ui/capture/source_dialog.h"

class web_price_source;

class TCreateWebPriceSource : public price_source_dialog {
    Q_OBJECT
public:
    // The hints go into the context's installation folder.
    TCreateWebPriceSource(QWidget* parent, const program_context& context,
                          web_price_source& source, bool& result);

    QLineEdit* BaseUrlEdit = nullptr;
    QLineEdit* PreArgEdit = nullptr;
    QLineEdit* ArgEdit = nullptr;
    QLineEdit* PostArgEdit = nullptr;

protected:
    void create() override;

private:
    web_price_source& source_;
};
