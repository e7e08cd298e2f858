#pragma once
// A story's page often ends with a box of other stories (an <aside>, or an element whose class
// or id names "related"): each entry a headline with its own link and time. Where the box
// writes its entries as list items, the news road reads each as a headline of its own, as on an
// index page; where it writes them as other elements (a <div> or an <article> for each), this
// marks each such entry as a list item, so that it is read the same way and not dated by the
// story around it.
#include <string>

// An entry is the largest element inside a box that holds exactly one of the box's links; one
// that is a list item or stands in one already is left as it is. Run on the page's markup, after
// scripts and comments are taken out.
void mark_related_entries(std::string& page);

// An index page may write its headlines as other elements than list items (an <article> or a
// <div> for each, its time before or after its link): each element that holds exactly one
// link and one time (a <time> element, or an element whose short text alone names a clock
// time or a day: a "<span>09:10</span>", a "<span>yesterday</span>", a table cell), and that no larger such element holds, is an entry
// (a table row among them), marked as a list item so that it takes its own link and time
// rather than those of the entries around it; on a page with two or more of them, outside
// list items. An element written as such an
// entry is (the same element, of the same class, beside it) that holds one link and no time is
// an entry too. Run after mark_related_entries.
void mark_timed_entries(std::string& page);
