#pragma once
// The price and news roads' view of the main window's core: its map of traded entities under
// the map lock, the price hints read at start and the news event model.
#include <memory>

class extraction_host;
class main_services;

std::unique_ptr<extraction_host> make_main_extraction_host(main_services& hub);
