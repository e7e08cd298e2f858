#pragma once
// The Task Processor's colours: a job's row by its kind (the first two letters of its
// identifier) and its Finish Time cell by the time left.
#include <string>

#include "plotting/colour_map.h"
#include "platform/colour.h"

// "ST" (the stochastic analyser) and the codes reserved for the other analysis kinds; white
// for any other.
platform::TColor task_kind_colour(const std::string& unique_id);

// Green through yellow and orange to red over 3 minutes to 5 hours left.
colour_map finish_colour_map();

// Red with 5 hours or more left, lime with 3 minutes or less (or past), else the map's colour.
platform::TColor finish_time_colour(double finish, double now);
