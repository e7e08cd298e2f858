// Fills the archive of a new installation with demo prices, so that its charts show something
// before any price has been captured: for every share of the share list whose folder holds no
// prices yet (see archive_upkeep/demo_archive.h). The installation folder is found the way the
// program finds it. Prints the number of shares written.
#include <QCoreApplication>
#include <cstdio>

#include "app/process_objects.h"
#include "archive_upkeep/demo_archive.h"
#include "context/program_context.h"
#include "platform/datetime.h"
#include "app/archive_of.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    process_objects objects;
    if (!objects.ready()) {
        if (!objects.refused().empty())
            std::fprintf(stderr, "velmora_demo_archive: %s\n", objects.refused().c_str());
        else
            std::fprintf(stderr, "velmora_demo_archive: no installation folder found\n");
        return 1;
    }
    demo_archive_settings settings = new_installation_demo_settings(platform::Now());
    settings.archive = archive_of(objects.context());
    const int written = write_demo_archive(settings);
    std::printf("Demo prices written for %d shares under %s\n", written,
                objects.install_dir().c_str());
    return 0;
}
