#pragma once
// Finding a piece of text in a long text, as std::string_view::find does, for readers of
// large records: the stretch just after `from` is searched as find does (a field's closing tag
// stands there), the rest by the C library's search for long texts, which skips along the
// text instead of stopping at every byte that starts the piece ("<" in a record).
#include <cstddef>
#include <string_view>

// text.find(what, from): the offset of the first occurrence at or after `from`, else npos.
std::size_t find_text(std::string_view text, std::string_view what, std::size_t from = 0);
