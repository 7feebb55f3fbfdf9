#include "platform/WorkbookListWidget.h"

#include "platform/Error.h"
#include "platform/PointerImage.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

namespace plotvane::platform {

namespace {
Error noSuchItem()
{
    return Error(QStringLiteral("Index out of bounds"), 35600);
}
} // namespace

WorkbookListWidget::WorkbookListWidget(QWidget* parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false); // entries move by the program's own reordering, not by drag and drop
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setMouseTracking(true);
    setHeaderLabels({QString()});
    header()->setStretchLastSection(false);
}

QTreeWidgetItem* WorkbookListWidget::itemAtIndex(int index) const
{
    if (index < 1 || index > topLevelItemCount())
        return nullptr;
    return topLevelItem(index - 1);
}

int WorkbookListWidget::count() const
{
    return topLevelItemCount();
}

QString WorkbookListWidget::text(int index) const
{
    const QTreeWidgetItem* item = itemAtIndex(index);
    if (!item)
        throw noSuchItem();
    return item->text(0);
}

void WorkbookListWidget::setText(int index, const QString& text)
{
    QTreeWidgetItem* item = itemAtIndex(index);
    if (!item)
        throw noSuchItem();
    item->setText(0, text);
}

QTreeWidgetItem* WorkbookListWidget::newItem(const QString& text)
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

void WorkbookListWidget::add(const QString& text)
{
    addTopLevelItem(newItem(text));
}

void WorkbookListWidget::addMany(const QStringList& texts)
{
    // One insertion for the whole run: the view is told of new rows once, not once per row.
    QList<QTreeWidgetItem*> items;
    items.reserve(texts.size());
    for (const QString& text : texts)
        items.append(newItem(text));
    addTopLevelItems(items);
}

void WorkbookListWidget::remove(int index)
{
    if (!itemAtIndex(index))
        throw noSuchItem();
    delete takeTopLevelItem(index - 1);
}

void WorkbookListWidget::clear()
{
    QTreeWidget::clear();
}

int WorkbookListWidget::selectedIndex() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? 0 : indexOfTopLevelItem(items.front()) + 1;
}

void WorkbookListWidget::setSelected(int index)
{
    QTreeWidgetItem* item = itemAtIndex(index);
    if (!item)
        throw noSuchItem();
    setCurrentItem(item);
    item->setSelected(true);
}

int WorkbookListWidget::hitTest(const QPoint& position) const
{
    const QTreeWidgetItem* item = itemAt(position);
    return item ? indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) + 1 : 0;
}

void WorkbookListWidget::ensureVisible(int index)
{
    if (QTreeWidgetItem* item = itemAtIndex(index))
        scrollToItem(item, QAbstractItemView::EnsureVisible);
}

void WorkbookListWidget::addColumn(const QString& header)
{
    // The control starts with one unnamed column; the first column added takes its place.
    m_headers.append(header);
    setColumnCount(int(m_headers.size()));
    setHeaderLabels(m_headers);
}

void WorkbookListWidget::setColumnWidth(int column, int twips)
{
    if (column < 1 || column > columnCount())
        throw noSuchItem();
    QTreeWidget::setColumnWidth(column - 1, int(std::lround(twips / 15.0)));
}

void WorkbookListWidget::setMousePointer(Pointer pointer, const QString& iconPath)
{
    if (pointer == CustomPointer) {
        viewport()->setCursor(loadPointerImage(iconPath));
    } else {
        viewport()->setCursor(Qt::ArrowCursor);
    }
    m_pointer = pointer;
}

int WorkbookListWidget::keyCode(int qtKey)
{
    // Qt codes printable keys by their character, so "." would read as 46, the Delete key. The
    // punctuation keys get the desktop's own key codes instead.
    switch (qtKey) {
    case Qt::Key_Delete:
        return KeyDelete;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Comma:
        return 188;
    case Qt::Key_Minus:
        return 189;
    case Qt::Key_Period:
        return 190;
    case Qt::Key_Slash:
        return 191;
    default:
        if (qtKey > Qt::Key_Space && qtKey < Qt::Key_0)
            return 0; // other punctuation: a shifted key without a code of its own
        return qtKey; // letters and digits: their upper-case character; other keys: Qt's code
    }
}

void WorkbookListWidget::mousePressEvent(QMouseEvent* event)
{
    Q_EMIT mouseDown();
    QTreeWidget::mousePressEvent(event); // selects the entry under the pointer
    const int index = hitTest(event->position().toPoint());
    if (index > 0)
        Q_EMIT itemClick(index);
}

void WorkbookListWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    Q_EMIT mouseUp();
}

void WorkbookListWidget::mouseMoveEvent(QMouseEvent* event)
{
    // The base class would start a rubber band or a drag; moving entries is the program's job.
    Q_EMIT mouseMove(event->position().toPoint());
}

void WorkbookListWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    Q_EMIT dblClick();
}

void WorkbookListWidget::keyPressEvent(QKeyEvent* event)
{
    Q_EMIT keyDown(keyCode(event->key()));
    // The list makes its first entry current, unselected, when it takes the focus; moving down
    // from there would pass over it. With nothing selected, Down selects the first entry.
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && selectedItems().isEmpty()
        && topLevelItemCount() > 0) {
        setSelected(1);
        scrollToItem(topLevelItem(0));
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

bool WorkbookListWidget::acceptsDrag(const QMimeData* mime)
{
    bool accept = true;
    Q_EMIT dragOver(mime, &accept);
    return accept;
}

void WorkbookListWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WorkbookListWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptsDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WorkbookListWidget::dropEvent(QDropEvent* event)
{
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT dropped(event->mimeData());
}

} // namespace plotvane::platform
