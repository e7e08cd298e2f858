/*
 * Keeps the icons in one process-wide hash keyed by style address and glyph; the first icon stored
 * for a style also ties the removal of that style's entries to its destruction.
 */
#include "ui/common/standard_icons.h"

#include <QHash>
#include <QObject>
#include <algorithm>
#include <utility>

namespace {

using icon_key = std::pair<const QStyle*, int>;

QHash<icon_key, QIcon>& icon_cache()
{
    static QHash<icon_key, QIcon> cache;
    return cache;
}

} // namespace

QIcon standard_icon(const QStyle& style, QStyle::StandardPixmap glyph)
{
    QHash<icon_key, QIcon>& cache = icon_cache();
    const icon_key key{&style, static_cast<int>(glyph)};
    if (const auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    // Must be worked out before the insert below, which would make it false and leave the cleanup
    // unconnected.
    const bool first_of_style = std::none_of(cache.keyBegin(), cache.keyEnd(),
                                             [&](const icon_key& k) { return k.first == &style; });
    if (first_of_style) {
        // A later style may be allocated where this one was: its pictures must not be taken
        // for this one's.
        QObject::connect(&style, &QObject::destroyed, [pointer = &style] {
            // The address is only compared: once destroyed is emitted, the QStyle part is already
            // gone.
            icon_cache().removeIf([pointer](QHash<icon_key, QIcon>::iterator entry) {
                return entry.key().first == pointer;
            });
        });
    }
    return *cache.insert(key, style.standardIcon(glyph));
}
