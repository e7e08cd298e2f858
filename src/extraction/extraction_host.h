#pragma once
// What the price and news roads need from the object that owns the traded entities (the main
// window's core): its map of entities under the map lock, the price hints read at start-up
// and the news event model, and the reference tables it was given. The roads run on the
// capture thread and take the locks in one order: the map lock, then one entity's own lock;
// the reference tables' lock only while neither is held (or, inside a share's price update,
// after both).
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "market/market_tables.h"

class traded_entity;
class news_article;
class price_hint;

class extraction_host {
public:
    virtual ~extraction_host() = default;

    // The market reference tables that name the shares of a subgroup and their quote symbols:
    // the program context's. Asked for each text, so tables handed to the context later are
    // read from then on.
    virtual market_tables reference_tables() const = 0;

    // The entity of a share key ("symbol.market") in the map of traded entities, held: while
    // the hold lives, the map's lock and then the entity's own lock are held, both taken by
    // the map's owner. The entity is null, only the map's lock held, when the key is not in
    // the map.
    class entity_hold {
    public:
        virtual ~entity_hold() = default;
        virtual traded_entity* entity() const = 0;
    };
    virtual std::unique_ptr<entity_hold> hold_entity(const std::string& key) = 0;

    // The price hints in the order of their file. The list changes only in
    // refresh_price_hints(), which the price road calls on the capture thread before it reads
    // the list for a text.
    virtual const std::vector<price_hint>& price_hints() const = 0;
    // Reads the hints again when their file has changed since they were read (a source
    // dialog's "Create Hint" appends to it while the program runs).
    virtual void refresh_price_hints() {}

    // Classifies the article in place against the news event model; false, leaving it as it
    // was, when no model is loaded.
    virtual bool classify_article(news_article& /*item*/) { return false; }
};

// How long the roads pause between shares (at the hand-over's pause, handover_pause in
// capture/source_update_handler.h). Tests and benchmarks set them to 0, which skips the wait
// but still makes each pause.
struct extraction_pauses {
    std::chrono::milliseconds between_shares{10};  // after every share key, prices and news
    std::chrono::milliseconds after_news{10};      // after a share has taken an article
    std::chrono::milliseconds between_articles{1}; // after every fifth article looked at
};
