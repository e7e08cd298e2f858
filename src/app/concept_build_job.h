#pragma once
// "Build Concept Lists" as a job: the word and concept statistics of the news archive
// (news/concept_lists.h) built on a worker, its status line naming the file in hand. A stop
// ends the walk or the reading at the next file; the files are then written from what was
// counted so far.
#include <string>

#include "news/concept_lists.h"
#include "runtime/job.h"

class concept_build_job : public job {
public:
    // archive_folder: the installation's "data_archive" folder.
    explicit concept_build_job(std::string archive_folder);

    concept_build_result result() const { return result_; }

protected:
    void run() override;

private:
    const std::string archive_folder_;
    concept_build_result result_;
};
