#pragma once
// What a share is looked for by in news texts, and its derivative codes, all made from its
// identity alone (no lock needed).
#include <memory>
#include <string>
#include <vector>

#include "market/market_tables.h"

class equity;

// Variants of the company name and the share's identifiers, never empty texts.
std::unique_ptr<std::vector<std::string>> get_news_search_terms(const equity& share);
// The search terms joined into one expression, each term matching only literally.
std::string get_news_search_expression(const equity& share);
// The lower-case name without a trailing company-type word.
std::string get_plain_name(const equity& share);
// The share's derivative codes as the tables list them; "" without tables.
std::string get_future_code(const equity& share, market_tables tables);
std::string get_option_code(const equity& share, market_tables tables);
std::string get_cfd_code(const equity& share, market_tables tables);
std::string get_spread_bet_code(const equity& share, market_tables tables);
