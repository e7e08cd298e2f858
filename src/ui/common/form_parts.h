#pragma once
// The parts of a window's form found by their object names: its menus and their items, its
// widgets, timers and models. Only the window's own parts count, never those of another window
// it owns (a window it opened may name its menu items the same).
#include <QList>
#include <QMenu>
#include <QString>
#include <QWidget>

// True when nothing between the part and the window is a window of its own (the window's
// popup menus count as its own).
inline bool is_form_part(const QObject& part, const QWidget& window)
{
    for (const QObject* up = part.parent(); up != nullptr && up != &window; up = up->parent()) {
        const auto* widget = qobject_cast<const QWidget*>(up);
        if (widget != nullptr && widget->isWindow() && qobject_cast<const QMenu*>(widget) == nullptr)
            return false;
    }
    return true;
}

// Every part of that name.
template <class T>
QList<T*> form_parts(const QWidget& window, const QString& name)
{
    QList<T*> parts = window.findChildren<T*>(name);
    parts.removeIf([&window](T* part) { return !is_form_part(*part, window); });
    return parts;
}

// The part of that name; null when the form has none.
template <class T>
T* form_part(const QWidget& window, const QString& name)
{
    const QList<T*> parts = form_parts<T>(window, name);
    return parts.isEmpty() ? nullptr : parts.front();
}
