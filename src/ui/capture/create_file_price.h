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
    // install_dir: the installation folder, whose "price_hint.info" takes the hints.
    TCreateFilePrice(QWidget* owner, file_price_source& source, bool& result,
                     const std::string& install_dir);

    QLineEdit* FileEdit = nullptr;
    QComboBox* SubgroupListBox = nullptr;
    QComboBox* StartTimeListBox = nullptr;
    QComboBox* StopTimeListBox = nullptr;
    QComboBox* UpdateRateListBox = nullptr;
    QComboBox* ProcessListBox = nullptr;

protected:
    void create() override;

private:
    file_price_source& source_;
};
