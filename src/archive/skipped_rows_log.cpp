/*
 * Logs the first five skipped rows one by one and, when the object ends, the number of the others:
 * 8 skipped rows give 5 lines and then "3 more rows skipped".
 */
#include "archive/skipped_rows_log.h"

#include "runtime/logs.h"

void skipped_rows_log::note(std::size_t line, std::string_view why)
{
    if (++count_ > lines_told)
        return;
    log_error("Data Loading : " + path_ + " line " + std::to_string(line) +
              " skipped : " + std::string(why));
}

skipped_rows_log::~skipped_rows_log()
{
    if (count_ <= lines_told)
        return;
    try {
        log_error("Data Loading : " + path_ + " : " + std::to_string(count_ - lines_told) +
                  " more rows skipped");
    } catch (...) {
        // A destructor must not throw; the rows told before stand.
    }
}
