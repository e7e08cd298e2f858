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
    // install_dir: the installation folder, whose "price_hint.info" takes the hints.
    TCreateWebPriceSource(QWidget* owner, web_price_source& source, bool& result,
                          const std::string& install_dir);

    QLineEdit* BaseUrlEdit = nullptr;
    QLineEdit* PreArgEdit = nullptr;
    QLineEdit* ArgEdit = nullptr;
    QLineEdit* PostArgEdit = nullptr;
    QComboBox* SubgroupListBox = nullptr;
    QComboBox* StartTimeListBox = nullptr;
    QComboBox* StopTimeListBox = nullptr;
    QComboBox* UpdateRateListBox = nullptr;
    QComboBox* ProcessListBox = nullptr;

protected:
    void create() override;

private:
    web_price_source& source_;
};
