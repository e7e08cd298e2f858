#include "equity/traded_entity.h"
#include "runtime/logs.h"

#include "runtime/program_settings.h"

traded_entity::~traded_entity()
{
    if (quiet_end)
        return;
    try {
        log_activity("Traded Entity : Destroyed");
    } catch (...) {
        // A destructor must not throw; a lost log line is the lesser harm.
    }
}
