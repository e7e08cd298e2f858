#pragma once
// The style's standard pictures, each made once per style and then shared. A style makes a new
// icon on every request and reads every size of its picture files for it; the windows ask for
// the same few pictures again whenever one of them is built.
#include <QIcon>
#include <QStyle>

// The icon the style gives for `glyph`, the same picture as style.standardIcon(glyph). Window
// thread only. The cache of a style goes with the style.
QIcon standard_icon(const QStyle& style, QStyle::StandardPixmap glyph);
