#include "analysis/task.h"

#include "platform/data_path.h"

std::string unfiled_results_folder(const std::string& install_dir)
{
    return build_data_path(install_dir, {"analysers_not_filed"});
}

bool is_task_state(const std::string& text)
{
    return text == task_not_started || text == task_running || text == task_stopped
           || text == task_done_ok || text == task_done_fail;
}

bool task_created_earlier(const task* a, const task* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    return a->get_creation_time() < b->get_creation_time();
}

bool task_finishes_earlier(const task* a, const task* b)
{
    return a->get_estimated_finish_time() < b->get_estimated_finish_time();
}

double estimated_finish_time(double creation_time, double percent_complete, double now)
{
    if (!(percent_complete > 0))
        return creation_time + 1.0;
    return creation_time + (now - creation_time) * 100.0 / percent_complete;
}
