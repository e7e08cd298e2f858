#pragma once
// The archive of the running program: the installation folder and the reference tables of its
// context. Made here, above both, so that the archive needs only the market tables, not the
// program context.
#include "archive/archive_folder.h"
#include "context/program_context.h"

inline archive_location archive_of(const program_context& context)
{
    return {context.install_dir(), context.market()};
}
