#pragma once
// The one door through which a captured text reaches extraction: the kind of the source that
// captured it chooses the price road or the news road. Runs on the capture thread, one text
// at a time; the roads pause at the hand-over's pause between shares.
//
// | kind                                | road  | page address          |
// | teletext, web price, file price     | price | emptied               |
// | web news, file news                 | news  | the source identifier |
// | unknown                             | none: "Update Error : datasource is unknown type" |
// Exceptions from a road pass on to the capture thread.
#include <string>

#include "capture/source_update_handler.h"
#include "extraction/extraction_host.h"
#include "extraction/news_update.h"
#include "extraction/price_update.h"

class source_dispatch : public source_update_handler {
public:
    // `kept_folder` keeps what the roads carry from one run to the next ("" keeps it in memory
    // only): the news corrections put off (news_extraction) in put_off_corrections_file, each
    // price source's last price of each share (page_tick_order) in source_last_prices_file.
    explicit source_dispatch(extraction_host& host, extraction_pauses pauses = {},
                             const std::string& kept_folder = {});
    static constexpr const char* put_off_corrections_file = "put_off_news_corrections.txt";
    static constexpr const char* source_last_prices_file = "source_last_prices.txt";

    // Answers how many prices the price road recorded (and for how many shares they could
    // not be stored), or how many articles the news road read and how many of them were
    // new; unknown for an unknown kind.
    capture_yield handle_captured_text(const captured_text& captured,
                                       handover_pause& pauses) override;

    // The news corrections put off while another command had a share's files.
    void make_put_off_work(handover_pause& pauses) override { news_.make_put_off(pauses); }
    std::string put_off_work_left() const override { return news_.put_off_left(); }

    // The address of the news page being worked on, against which its relative links are
    // made absolute; empty after a price text.
    const std::string& current_page_address() const { return current_page_address_; }

    price_extraction& prices() { return prices_; }
    news_extraction& news() { return news_; }

private:
    price_extraction prices_;
    news_extraction news_;
    std::string current_page_address_;
};
