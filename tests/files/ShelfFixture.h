/*
 * Builds a complete file shelf for tests: a list controller, a table with its model, a selection
 * sync and the shelf controller, all sharing one list. The ports are scripted objects that a test
 * can reach as members, and preferences and files go to a temporary folder. The constructor wires
 * everything up and calls awakeFromNib last, after the views are set. A test then adds entries
 * with fill or files with makeFile and reads the order back with titles.
 */
#pragma once

#include "DNDArrayControllerFile.h"
#include "Defaults.h"
#include "File.h"
#include "FilesPorts.h"
#include "FilesTableModel.h"
#include "ListController.h"
#include "ListSelectionSync.h"
#include "ScriptedAlertPort.h"
#include "ScriptedPanelPort.h"
#include "ScriptedTagPort.h"
#include "ScriptedThumbnailPort.h"
#include "ScriptedWorkspacePort.h"
#include "XattrTagPort.h"
#include "ZoruRirirTableViewFiles.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

namespace vellumo {

inline QString entryText(const Value &entry, const char *key)
{
    return entry.valueForKeyPath(QStringLiteral("properties.") + QLatin1String(key)).toText();
}

// A shelf as the files tab has it, over scripted ports, with a folder of real
// files to put on it.
struct ShelfFixture {
    // Members are built in this order and destroyed in reverse: the folder must exist before
    // defaults takes a path in it, and shelf, declared last, goes before the list, table and ports
    // it uses.
    QTemporaryDir dir;
    Defaults defaults{dir.filePath(QStringLiteral("prefs.plist"))};
    ListController list;
    ZoruRirirTableViewFiles table;
    QLabel imageView;
    QLineEdit tagsField;
    ScriptedAlertPort alerts;
    ScriptedPanelPort panels;
    std::shared_ptr<ScriptedTagPort> tags = std::make_shared<ScriptedTagPort>();
    std::shared_ptr<ScriptedThumbnailPort> thumbnails = std::make_shared<ScriptedThumbnailPort>();
    std::shared_ptr<ScriptedWorkspacePort> workspace = std::make_shared<ScriptedWorkspacePort>();
    // The scripted tags, or the file system's own.
    std::shared_ptr<TagPort> tagPort;
    std::unique_ptr<DNDArrayControllerFile> shelf;

    explicit ShelfFixture(bool realTags = false)
        : tagPort(realTags ? std::shared_ptr<TagPort>(std::make_shared<XattrTagPort>()) : tags)
    {
        list.setObjectFactory([] { return Value(File::make()); });
        list.setContent(ArrayObject::make());
        table.setModel(new FilesTableModel(&list, &table));
        new ListSelectionSync(&list, table.selectionModel(), &table);
        shelf = std::make_unique<DNDArrayControllerFile>(&list, &table, defaults, ports());
        shelf->setFileImageView(&imageView);
        shelf->setTagsField(&tagsField);
        shelf->setBringToFront([] {});
        shelf->awakeFromNib();
    }

    FilesPorts ports()
    {
        FilesPorts ports;
        // Alerts and panels are handed over as plain pointers to members, so the ports must not be
        // used after the fixture is gone; the others are shared.
        ports.alerts = &alerts;
        ports.panels = &panels;
        ports.tags = tagPort;
        ports.thumbnails = thumbnails;
        ports.workspace = workspace;
        return ports;
    }

    // A file of that many bytes in the fixture's folder.
    QString makeFile(const QString &name, qint64 bytes = 0)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(bytes, 'x'));
        return path;
    }

    // Entries titled by names, keep marks given by the set of kept positions.
    void fill(int count, const QList<int> &kept = {})
    {
        // Titles count from e0, and kept holds positions in this call: fill(3, {1}) adds e0, e1
        // and e2 with "keep" set to "1" on e1 alone.
        for (int i = 0; i < count; ++i) {
            const Value entry = list.newObject();
            Record::propertiesOf(entry)->set(QStringLiteral("title"), QStringLiteral("e%1").arg(i));
            Record::propertiesOf(entry)->set(QStringLiteral("keep"), kept.contains(i) ? "1" : "0");
            list.addObject(entry);
        }
    }

    QStringList titles() const
    {
        QStringList out;
        // Reads the arranged objects, so the titles come in the order the list presents.
        for (const Value &entry : list.arrangedObjects())
            out << entryText(entry, "title");
        return out;
    }
};

} // namespace vellumo
