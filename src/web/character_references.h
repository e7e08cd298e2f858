#pragma once
// Character references ("&#8217;", "&#x2019;") and the named entities that pages and feeds
// use beyond the fixed table of the HTML clean-up, read into Windows-1252 text.
#include <string>
#include <string_view>

// Character references decoded (a character Windows-1252 lacks becomes its nearest letter);
// with `named`, also the five entities of XML. Without it, references that would make markup ("&#60;")
// become named entities, which an HTML clean-up decodes once its tags are gone.
std::string decode_character_references(std::string_view text, bool named);

// For the text of a news page whose tags are gone: character references and every named
// entity of HTML (&middot;, &Oslash;, &Scaron;, &euro;, &alpha; ...) decoded, a character
// the 8-bit set lacks as its nearest letter (platform::nearest_cp1252). Typographic quotes, dashes and the
// ellipsis become their plain forms (' " - and "-"), as the clean-up does with "...", so that
// a sentence with an apostrophe or a dash still reads as one run of text. An unknown entity
// stays as it is.
void decode_page_entities(std::string& text);
