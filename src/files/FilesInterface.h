#pragma once

#include "EntryInspector.h"
#include "FilesPorts.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QTableView;

namespace vellumo {

class Defaults;
class DNDArrayControllerFile;
class EntryInspectorView;
class FilesController;
class ListController;

// The connections of the files tab, as the window hands them over.
struct FilesOutlets {
    Defaults *defaults = nullptr;
    QWidget *window = nullptr;
    ListController *documentsController = nullptr;
    QTableView *filesTable = nullptr; // a ZoruRirirTableViewFiles in the window
    EntryInspectorView *inspector = nullptr;
    // Brings the program in front of the others.
    std::function<void()> activateIgnoringOtherApps;
    EntryInspector::Zoom zoom;
};

// The files tab put together: the shelf's table and model, its drag-and-drop
// controller and its inspector, and the tab's buttons and Delete key.
class FilesInterface final : public QObject {
    Q_OBJECT
public:
    FilesInterface(FilesOutlets outlets, FilesPorts ports, QObject *parent = nullptr);
    ~FilesInterface() override;

    void awakeFromNib();

    DNDArrayControllerFile *shelf() const { return m_shelf; }
    FilesController *inspector() const { return m_inspector; }

private:
    FilesOutlets m_outlets;
    DNDArrayControllerFile *m_shelf;
    FilesController *m_inspector;
};

} // namespace vellumo
