#pragma once
// The kinds of capture source. The capture thread hands the kind over with every text, the
// extraction chooses its road by it and the Data Capture window its row's look. A kind's name
// is the root tag of its configuration block ("teletext_source", ...), which the source files
// and the logs show.
enum class source_kind {
    teletext,
    web_price,
    web_news,
    file_price,
    file_news,
    unknown,  // a source of none of the kinds above
};

// The root tag of the kind's configuration block; "Unknown Origin" for an unknown source.
const char* source_kind_name(source_kind kind);
