#pragma once
// Word and concept statistics over the news archive. A build walks the archive folder breadth
// first, reads every news-like file, and counts for each single word, two-word phrase,
// three-word phrase and proper name in how many files it occurs. It writes a list (the terms,
// one a line, in byte order) and a histogram (term, a blank, the count) for each kind and for
// their union, the concepts:
//   all_word.*, all_biword.*, all_triword.*, all_name.*, all_concept.*  (.list and .histo)
// At start the main window reads all_concept.list and all_name.list back, to tell the known
// terms of new articles from new ones.
#include <functional>
#include <map>
#include <string>

// Term to count, in byte order of the terms.
using term_map = std::map<std::string, int>;

// The term lists the news extraction looks new articles' terms up in.
struct concept_lists {
    term_map concept_map;
    term_map proper_name_map;
};

// True for a file the build reads: its path holds "news", or ".news", ".html", ".htm", ".txt",
// ".xml" or ".info" anywhere.
bool is_concept_source(const std::string& path);

// Called on the calling thread with the path of each file the walk reaches (also those it
// skips), before any is read; false ends the build there.
using concept_progress = std::function<bool(const std::string& path)>;
// Called with the path of each file about to be read and counted, on whichever of the build's
// threads reads it, so it must be safe to call from several at once; false ends the build
// there.
using concept_reading = std::function<bool(const std::string& path)>;

struct concept_build_result {
    int files_read = 0;
    // Kinds whose list or histogram could not be written (their terms are left out of the
    // concepts), the concepts included.
    int write_failures = 0;
    // The first file of those that could not be written, with the system's reason:
    // "<path>: <reason>"; empty when all were.
    std::string first_write_failure;
    // Ended early by a callback: nothing was written.
    bool stopped = false;
};

// Walks archive_folder (ending in "/" or not), counts the files it found and writes the ten
// files into it. Ended early by either callback (the program closing in the middle), it writes
// nothing: lists counted over part of the archive would replace those of the last whole build.
concept_build_result build_concept_lists(const std::string& archive_folder,
                                         const concept_progress& progress = {},
                                         const concept_reading& reading = {});

// Fills the two maps from all_concept.list and all_name.list of archive_folder, each term
// with count 1; a missing or unreadable file leaves its map as it was.
void load_concept_lists(const std::string& archive_folder, concept_lists& lists);
