#pragma once
// Everything the main window keeps in its map of traded entities. Holders use entities through
// this base and reach the equity behind one with dynamic_cast, skipping any other kind.

class traded_entity {
public:
    traded_entity() = default;
    traded_entity(const traded_entity&) = delete;
    traded_entity& operator=(const traded_entity&) = delete;
    // Writes "Traded Entity : Destroyed" to the activity log.
    virtual ~traded_entity() = 0;

    virtual void lock() = 0;
    virtual void unlock() = 0;
    virtual void update_extra() = 0;

protected:
    // An entity made for a moment's work (a share's rebuild) ends without a log line.
    bool quiet_end = false;
};
