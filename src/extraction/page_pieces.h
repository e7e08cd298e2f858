#pragma once
// The pieces of a news page from which articles are made: text chunks (candidate article
// bodies), links, dates and times of day, each a list of matches with their offsets in the
// page text. Each function catches what its searches raise, writes one line to the error log
// and answers null (the link search goes on without the part that failed).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "regex/regex_finders.h"

// The CHUNK matches, cleaned (tabs, no-break spaces and carriage returns to blanks, basic
// entities decoded, runs of blanks folded, punctuation trimmed at both ends, but for an
// ellipsis's three dots and a closing quote whose opening quote the chunk holds), of min_length to
// max_length characters (never under 10 nor over 1000), one of each text, in offset order.
// Null when the page has no CHUNK match; empty when none is of a fitting length. Only what
// ends a sentence and markup end a chunk: letters, signs and symbols of the 8-bit set, and
// "<" or ">" that open or close no tag, are read as part of it.
std::unique_ptr<std::vector<text_match>> ExtractChunks(std::string_view text, int min_length,
                                                       int max_length);

// The page's web addresses (HYPERLINK matches and href values made absolute against the page
// address), URL-decoded, then only http and https links that the reject list lets through
// (images, style sheets, scripts, programs, advertising, log-in and subscription pages), one
// of each text, in offset order. Never null.
std::unique_ptr<std::vector<text_match>> ExtractLinks(std::string_view text,
                                                      std::string_view page_address);

// The date matches of the page (MULTI_DATE and SHORT_DATE, the longest at each offset), but
// those inside a tag or a web address (see ExtractTimes).
std::unique_ptr<std::vector<text_match>> ExtractDates(std::string_view text);

// The date matches of a text, where a date ends at punctuation as it does at a blank: "on 10
// February 2026." is 10 February 2026, not 10 February. The punctuation after such a year
// stands as a blank in its match text. Raises what the searches raise.
std::unique_ptr<std::vector<text_match>> find_page_dates(std::string_view text);

// The TIME_STAMP matches of the page, in text order, each holding the whole clock time as
// read_clock_at reads it at its place (see clock_of_match); a match that starts inside the
// clock time before it is left out, and so is one inside a tag or a web address (the
// "1:18" of "http://127.0.0.1:18084/"); its text ends at its last word. Then every clock time
// the stamps do not read (add_clock_times): "9.12am", "2 hours ago", "yesterday 9.12am".
std::unique_ptr<std::vector<text_match>> ExtractTimes(std::string_view text);

// Every clock time of the text as read_clock_at reads it (the dot form "9.12am", a time
// counted back, "2 hours ago", and a clock on a named day, "yesterday 9.12am", among them),
// outside tags and web addresses, put among the stamps in offset order: a stamp that lies
// within one gives way to it. ExtractTimes ends with it.
void add_clock_times(std::string_view text, std::vector<text_match>& times);

// A time-stamp match of `text` made to hold the whole clock time that starts within it, with
// the seconds, am/pm and zone words written after it: a stamp expression stops short of
// "4:30:15 PM" or "4:30 p.m." and would leave the morning. The offset stays; a match that
// holds no clock time, or already reads the time of its whole clock, is left as it is.
void clock_of_match(std::string_view text, text_match& match);

// "%41" becomes "A"; a "%" not followed by two hexadecimal digits stays as it is.
std::string url_decode(std::string_view text);

// True when the text is an http or https address.
bool is_web_address(std::string_view address);
// True when the link is an http or https address that names none of the rejected kinds.
bool is_wanted_link(std::string_view decoded_link);
