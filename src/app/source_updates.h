#pragma once
// The price and news roads' view of the main window's core: the master map of traded entities
// under its lock, the price hints read at start and the news event model.
#include <memory>

class extraction_host;
class news_services;
class program_context;
class reference_lists;
class share_registry;

// Everything given outlives the host.
std::unique_ptr<extraction_host> make_main_extraction_host(const program_context& context,
                                                           share_registry& shares,
                                                           reference_lists& lists,
                                                           news_services& news);
