/*
 * Turns a stored colour into a plain 0x00BBGGRR value: ordinary colours just lose their top byte,
 * theme colours are matched by index in a small table and read from the application palette.
 */
#include "platform/colour.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform {

namespace {

struct theme_entry {
    int index;
    QPalette::ColorRole role;
    TColor fallback;
};

constexpr theme_entry theme_table[] = {
    {5, QPalette::Base, rgb(255, 255, 255)},
    {8, QPalette::WindowText, rgb(0, 0, 0)},
    {13, QPalette::Highlight, rgb(0, 120, 215)},
    {14, QPalette::HighlightedText, rgb(255, 255, 255)},
    {15, QPalette::Button, rgb(240, 240, 240)},
    {16, QPalette::Dark, rgb(160, 160, 160)},
    {18, QPalette::ButtonText, rgb(0, 0, 0)},
    {20, QPalette::Light, rgb(255, 255, 255)},
};

} // namespace

TColor resolve_colour(TColor c)
{
    if (!is_theme_colour(c))
        return c & 0xFFFFFF;
    // clBtnFace is 0x8000000F, so its index is 15 and it takes the Button role.
    const int index = c & 0xFF;
    for (const theme_entry& e : theme_table) {
        if (e.index != index)
            continue;
        // The cast also gives null for a plain QCoreApplication, which has no palette.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return e.fallback;
        const QColor q = QGuiApplication::palette().color(QPalette::Active, e.role);
        return rgb(q.red(), q.green(), q.blue());
    }
    return clBlack;
}

} // namespace platform
