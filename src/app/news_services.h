#pragma once
// The news model of the run: the news event model that classifies articles, the concept and
// proper-name lists of the news statistics, the market movers list, and the working text of
// the news road (the source whose text the capture thread is processing).
//
// Locks: the movers list has its own lock (market_movers::section()); its rebuild takes it
// before the shares' entity map lock. The event model and the concept lists are read at
// start and then only read; the working text belongs to the capture thread.
#include <memory>
#include <string>

#include "news/concept_lists.h"
#include "news/market_movers.h"
#include "news/mfi_scale.h"
#include "news/news_article.h"

class program_context;
class share_registry;

class news_services {
public:
    // The context outlives the object.
    explicit news_services(const program_context& context) : context_(context) {}
    news_services(const news_services&) = delete;
    news_services& operator=(const news_services&) = delete;

    // --- Start-up loaders (window thread) ---------------------------------------------------
    // The news event model "data_archive/velmora.mfi_scale", when the file exists.
    void load_news_event_model();
    // "data_archive/all_concept.list" and "all_name.list" into the concept and name counts,
    // each term with the count 1; a missing file leaves its map empty.
    void load_concept_lists();

    // --- The event model and the lists ------------------------------------------------------
    // Null when its file is missing.
    const MFI_scale* event_model() const { return mfi_scale_.get(); }
    // Classifies the article in place; false, leaving it as it was, without a model.
    bool classify_article(news_article& item);
    const concept_lists& concepts() const { return concepts_; }

    // --- Market movers ----------------------------------------------------------------------
    // Rebuilt from every equity of the shares under the movers lock and the map lock, neither
    // the map nor a share waited for (app/market_movers_update.h); a failure propagates.
    void update_market_movers(share_registry& shares);
    // The list and its lock; the Market Summary takes the list over.
    market_movers& movers() { return movers_; }
    void clear_market_movers() { movers_.replace({}); }

    // --- The news road's working text (capture thread) --------------------------------------
    // The identifier of the news source whose text is being processed (the dispatch's current
    // page address; emptied for a price text).
    const std::string& news_source_id() const { return news_source_id_; }
    void set_news_source_id(std::string id) { news_source_id_ = std::move(id); }

private:
    const program_context& context_;
    std::unique_ptr<MFI_scale> mfi_scale_;
    concept_lists concepts_;
    market_movers movers_;  // guarded by its own lock, movers_.section()
    // The last reading of each share, for a rebuild that finds a share held by a job
    // (window thread).
    mover_readings mover_readings_;
    std::string news_source_id_;
};
