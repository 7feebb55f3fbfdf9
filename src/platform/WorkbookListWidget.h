#pragma once

#include "platform/ListView.h"

#include <QTreeWidget>

#include <QMimeData>

namespace plotvane::platform {

/// The list control of the main window: a QTreeWidget in report view with one column, each row
/// a text only. It reports the mouse, key and drop events the program handles, in the order the
/// program expects: a press first, then (on an item) the item click, then the moves.
class WorkbookListWidget : public QTreeWidget, public ListView
{
    Q_OBJECT

public:
    /// Key code of the Delete key as key events report it.
    static constexpr int KeyDelete = 46;

    explicit WorkbookListWidget(QWidget* parent = nullptr);

    int count() const override;
    QString text(int index) const override;
    void setText(int index, const QString& text) override;
    void add(const QString& text) override;
    void addMany(const QStringList& texts) override;
    void remove(int index) override;
    void clear() override;
    int selectedIndex() const override;
    void setSelected(int index) override;
    int hitTest(const QPoint& position) const override;
    void ensureVisible(int index) override;
    void addColumn(const QString& header) override;
    void setColumnWidth(int column, int twips) override;
    void setMousePointer(Pointer pointer, const QString& iconPath) override;
    Pointer mousePointer() const override { return m_pointer; }

    /// The key code a key event reports for \a qtKey: Delete 46, Backspace 8, letters and digits
    /// their upper-case character code, "," "-" "." "/" 188 to 191, other punctuation 0; other
    /// keys their Qt code. Only the Delete key reports 46.
    static int keyCode(int qtKey);

Q_SIGNALS:
    void mouseDown();
    void mouseUp();
    void itemClick(int index);
    void mouseMove(const QPoint& position);
    void keyDown(int keyCode);
    void dblClick();
    /// Data dragged over the list; a handler sets \a accept to false to refuse it.
    void dragOver(const QMimeData* data, bool* accept);
    void dropped(const QMimeData* data);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QTreeWidgetItem* itemAtIndex(int index) const;
    static QTreeWidgetItem* newItem(const QString& text);
    bool acceptsDrag(const QMimeData* data);

    QStringList m_headers;
    Pointer m_pointer = ArrowPointer;
};

} // namespace plotvane::platform
