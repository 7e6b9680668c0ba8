#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QBoxLayout;
class QTableView;
class QWidget;

namespace vellumo {

class AlertPort;
class DNDArrayControllerRecent;
class Defaults;
class ListController;
class PanelPort;
class RecentCommands;
class RecentDocumentFiles;
class RecentListPort;

// The parts of the main window the Recent tab works with.
struct RecentsOutlets {
    Defaults *defaults = nullptr;
    QWidget *window = nullptr;
    // Over the recents collection.
    ListController *recentController = nullptr;
    QTableView *recentsTable = nullptr;
    // The row above the table; the tab's buttons go at its end. Optional.
    QBoxLayout *recentsTop = nullptr;
    std::function<void()> activateIgnoringOtherApps;
    // Where the documents already taken are kept.
    QString usedDocumentsPath;
};

struct RecentsPorts {
    AlertPort &alerts;
    PanelPort &panels;
    std::unique_ptr<RecentListPort> recentList;
    std::unique_ptr<RecentDocumentFiles> documents;
};

// The Recent tab's subsystem in one piece: the list that follows the desktop's
// recent documents, its commands, and their controls (buttons, the table's
// context menu and keys). Made once with the window's parts; awakeFromNib()
// starts following.
class RecentsInterface final : public QObject {
    Q_OBJECT
public:
    RecentsInterface(RecentsOutlets outlets, RecentsPorts ports, QObject *parent = nullptr);
    ~RecentsInterface() override;

    DNDArrayControllerRecent &tracker() const { return *m_tracker; }
    RecentCommands &commands() const { return *m_commands; }
    RecentListPort &recentList() const { return *m_recentList; }
    // "addFile", "remove", "handleTimer", "handleTimerDemo", "clearRecentList", "deleteRecent".
    QAction *action(const char *name) const;

    void awakeFromNib();
    // The used-documents file from the list as it shows now; at quit.
    bool writeUsedDocuments() const;

private:
    void addControls(const RecentsOutlets &outlets);

    std::unique_ptr<RecentListPort> m_recentList;
    std::unique_ptr<RecentDocumentFiles> m_documents;
    DNDArrayControllerRecent *m_tracker = nullptr;
    RecentCommands *m_commands = nullptr;
    ListController *m_list = nullptr;
    QString m_usedDocumentsPath;
    QList<QAction *> m_actions;
};

} // namespace vellumo
