#pragma once
// Character references ("&#8217;", "&#x2019;") and the named entities that pages and feeds
// use beyond the fixed table of the HTML clean-up, read into Windows-1252 text. A reference
// gives exactly what the character it names gives written raw in a UTF-8 page: a character the
// set holds is its byte, and the others of a row of references take the one conversion into
// the 8-bit set with its word rules (platform::utf8_to_cp1252) together, so a Greek word
// written as references is spelled as the same word written raw. The text around them is
// 8-bit already and is not converted; a text without a reference comes back as it is.
#include <string>
#include <string_view>

// Character references decoded; with `named`, also the five entities of XML. Without it,
// references that would make markup ("&#60;") become named entities, which an HTML clean-up
// decodes once its tags are gone.
std::string decode_character_references(std::string_view text, bool named);

// For the text of a news page whose tags are gone: character references and every named
// entity of HTML (&middot;, &Oslash;, &Scaron;, &euro;, &hellip;, &alpha; ...) decoded. The
// four that make markup (&amp;, &lt;, &gt;, &quot;) are the clean-up's and stay; an unknown
// entity stays as it is.
void decode_page_entities(std::string& text);
