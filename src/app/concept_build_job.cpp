#include "app/concept_build_job.h"

concept_build_job::concept_build_job(std::string archive_folder)
    : job("Build Concept Lists"), archive_folder_(std::move(archive_folder))
{
}

void concept_build_job::run()
{
    // The walk and the reading threads alike name their file and stop or hold before the next.
    const auto in_hand = [this](const std::string& path) {
        set_status(path);
        return pause_point();
    };
    result_ = build_concept_lists(archive_folder_, in_hand, in_hand);
    if (result_.stopped) {
        set_status("Stopped : the lists were left as they were");
        return;
    }
    set_status("Files read : " + std::to_string(result_.files_read) +
               (result_.write_failures == 0
                    ? std::string()
                    : " : " + std::to_string(result_.write_failures) +
                          " of the 5 kinds of list could not be written: " +
                          result_.first_write_failure + " (see the error log)"));
}
