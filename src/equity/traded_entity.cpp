#include "equity/traded_entity.h"

#include "foundation/program_settings.h"

traded_entity::~traded_entity()
{
    try {
        if (global_settings != nullptr)
            global_settings->write_activity_log("Traded Entity : Destroyed");
    } catch (...) {
        // A destructor must not throw; a lost log line is the lesser harm.
    }
}
