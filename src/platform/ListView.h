#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

namespace plotvane::platform {

/// The workbook list control: one column in report view, items counted from 1, each item a text
/// and nothing else. Positions passed to hitTest() are in the list's own pixels, as its mouse
/// events deliver them.
class ListView
{
public:
    /// The list's own pointer shapes.
    enum Pointer { ArrowPointer = 1, CustomPointer = 99 };

    virtual ~ListView() = default;

    virtual int count() const = 0;
    /// The text of item \a index (1-based). Throws plotvane::Error when there is no such item.
    virtual QString text(int index) const = 0;
    virtual void setText(int index, const QString& text) = 0;
    /// Appends an item at the end.
    virtual void add(const QString& text) = 0;
    /// Appends one item for each of \a texts at the end, in order, as add() would one by one.
    /// Lists that can take a run of items in one step (and update their view once) do so.
    virtual void addMany(const QStringList& texts)
    {
        for (const QString& text : texts)
            add(text);
    }
    /// Removes item \a index; later items move up. Throws plotvane::Error when there is no such item.
    virtual void remove(int index) = 0;
    virtual void clear() = 0;

    /// The selected item's position, or 0 when none is selected.
    virtual int selectedIndex() const = 0;
    virtual void setSelected(int index) = 0;
    /// The item under \a position, or 0 when there is none.
    virtual int hitTest(const QPoint& position) const = 0;
    /// Scrolls just far enough to show item \a index.
    virtual void ensureVisible(int index) = 0;

    /// Adds a column header with the text only.
    virtual void addColumn(const QString& header) = 0;
    /// Sets the width of column \a column (1-based) in twips.
    virtual void setColumnWidth(int column, int twips) = 0;

    /// Sets the list's own pointer; for CustomPointer the picture is loaded from \a iconPath.
    /// Throws plotvane::Error when the picture cannot be loaded.
    virtual void setMousePointer(Pointer pointer, const QString& iconPath = {}) = 0;
    virtual Pointer mousePointer() const = 0;
};

} // namespace plotvane::platform
