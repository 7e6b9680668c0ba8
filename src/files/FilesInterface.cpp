/*
 * Sets up the files tab in two steps. The constructor builds the shelf controller and the
 * inspector over the same list and table; awakeFromNib then equips the table and wakes both
 * controllers. Call it once, since another call would create and connect everything again.
 */
#include "FilesInterface.h"

#include "DNDArrayControllerFile.h"
#include "EntryInspectorView.h"
#include "FilesController.h"
#include "FilesTableModel.h"
#include "ListController.h"
#include "ListSelectionSync.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace vellumo {

// m_outlets is declared first in the class, so it is ready when the two controllers read from it.
// defaults is dereferenced and must not be null.
FilesInterface::FilesInterface(FilesOutlets outlets, FilesPorts ports, QObject *parent)
    : QObject(parent)
    , m_outlets(std::move(outlets))
    , m_shelf(new DNDArrayControllerFile(m_outlets.documentsController, m_outlets.filesTable, *m_outlets.defaults,
                                         ports, this))
    , m_inspector(new FilesController(m_outlets.documentsController, m_outlets.filesTable, m_outlets.inspector,
                                      ports, this))
{
    m_shelf->setWindow(m_outlets.window);
    m_shelf->setBringToFront(m_outlets.activateIgnoringOtherApps);
    m_inspector->setWindow(m_outlets.window);
    m_inspector->setBringToFront(m_outlets.activateIgnoringOtherApps);
    m_inspector->setZoom(m_outlets.zoom);
    if (m_outlets.inspector) {
        m_shelf->setFileImageView(m_outlets.inspector->fileImageView);
        m_shelf->setTagsField(m_outlets.inspector->tagsField);
    }
}

FilesInterface::~FilesInterface() = default;

void FilesInterface::awakeFromNib()
{
    QTableView *table = m_outlets.filesTable;
    if (table && m_outlets.documentsController) {
        // The model goes first: setModel gives the table a new selection model, which the sync
        // below needs.
        table->setModel(new FilesTableModel(m_outlets.documentsController, table));
        new ListSelectionSync(m_outlets.documentsController, table->selectionModel(), table);
        QHeaderView *header = table->horizontalHeader();
        header->setStretchLastSection(false);
        // This overload sets every column, so the two exceptions must follow it.
        header->setSectionResizeMode(QHeaderView::Interactive);
        header->setSectionResizeMode(FilesTableModel::NameColumn, QHeaderView::Stretch);
        header->setSectionResizeMode(FilesTableModel::KeepColumn, QHeaderView::ResizeToContents);
        // Delete on the shelf deletes the file, after asking.
        auto *remove = new QAction(tr("Delete File…"), table);
        remove->setShortcuts({QKeySequence(QKeySequence::Delete), QKeySequence(Qt::Key_Backspace)});
        // Fires only while the table itself has the focus, so Backspace in the tag field still
        // edits text.
        remove->setShortcutContext(Qt::WidgetShortcut);
        // With m_shelf as context, the connection ends when the shelf controller is destroyed.
        connect(remove, &QAction::triggered, m_shelf, [this] { m_shelf->remove(m_outlets.filesTable); });
        table->addAction(remove);
    }
    // Woken only now, when the table already has its model and selection model.
    m_shelf->awakeFromNib();
    m_inspector->awakeFromNib();
    if (EntryInspectorView *view = m_outlets.inspector)
        connect(view->addButton, &QPushButton::clicked, m_shelf, [this, view] { m_shelf->addFile(view->addButton); });
}

} // namespace vellumo
