#include "app/concept_build_job.h"

concept_build_job::concept_build_job(std::string archive_folder)
    : job("Build Concept Lists"), archive_folder_(std::move(archive_folder))
{
}

void concept_build_job::run()
{
    result_ = build_concept_lists(archive_folder_, [this](const std::string& path) {
        set_status(path);
        return pause_point();
    });
    set_status("Files read : " + std::to_string(result_.files_read));
}
