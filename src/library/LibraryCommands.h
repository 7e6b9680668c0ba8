#pragma once

#include "LibraryOutlets.h"

#include <QObject>

#include <functional>

class QPrinter;

namespace vellumo {

class AddArchivesPanel;
class AlertPort;
class PanelPort;
class LibrarySheet;
class NewGroupPanel;
class TagTokenField;

// The commands of the menus and buttons that act on the library's lists:
// clearing, creating and deleting, turning a clipping into a snippet, putting a recent
// document on the file shelf, searching and stepping, printing and exporting the
// shown text, and exporting and importing the groups. They keep no state between
// calls; the delegate's actions of the same names call them.
class LibraryCommands final : public QObject {
    Q_OBJECT
public:
    // What the commands ask and tell the user through.
    struct Ports {
        AlertPort &alerts;
        PanelPort &panels;
    };

    LibraryCommands(LibraryOutlets outlets, Ports ports, QObject *parent = nullptr);
    ~LibraryCommands() override;

    // The connections, open to whoever makes a widget later (the file inspector's tagsField).
    LibraryOutlets outlets;

    NewGroupPanel *newGroupPanel() const { return m_newGroupPanel; }
    AddArchivesPanel *addArchivesPanel() const { return m_addArchivesPanel; }
    LibrarySheet *sheet() const { return m_sheet; }
    QLineEdit *groupTitleField() const;
    QLineEdit *itemTitleField() const;
    TagTokenField *tagsFieldAddSnippet() const;

    // The print panel: it may change the printer's settings and answers whether
    // to print. A test puts a PDF printer in place instead of the dialog.
    using PrintPanel = std::function<bool(QPrinter &printer, QWidget *parent)>;
    void setPrintPanel(PrintPanel panel) { m_printPanel = std::move(panel); }

    // The text that print and export take: the clipping's on the clippings tab,
    // the snippet's on every other.
    QString shownDetailText() const;

public slots:
    void clearClippingList(QObject *sender = nullptr);
    void newItem(QObject *sender = nullptr);
    void deleteItem(QObject *sender = nullptr);
    void deleteClipping(QObject *sender = nullptr);
    void newGroup(QObject *sender = nullptr);
    void deleteGroup(QObject *sender = nullptr);
    void openGroupsPanel(QObject *sender = nullptr);
    void closeGroupsPanel(QObject *sender = nullptr);
    void openAddArchivePanl(QObject *sender = nullptr);
    void closeAddArchivePanl(QObject *sender = nullptr);
    void addToArchive(QObject *sender = nullptr);
    void addToFiles(QObject *sender = nullptr);
    void searchItem(QObject *sender = nullptr);
    void selectNext(QObject *sender = nullptr);
    void selectPrevious(QObject *sender = nullptr);
    void print(QObject *sender = nullptr);
    // The shown text to a text file ("export" is a word of the language).
    void exportText(QObject *sender = nullptr);
    void exportArchive(QObject *sender = nullptr);
    void importArchive(QObject *sender = nullptr);
    void openSheet(QObject *sender = nullptr);
    void closeSheet(QObject *sender = nullptr);
    void didEndSheet(QWidget *sheet, int returnCode, QObject *contextInfo = nullptr);

    // Delete on the shown list: clippings, or the snippets (or the groups when
    // their table has the focus). The recent documents and the file shelf
    // delete their own way and are left to them.
    void deleteShown(QObject *sender = nullptr);

private:
    qint64 selectedTab() const;
    void setSelectedTab(int tab);
    void bringToFront();
    void beep();
    // Confirms with the first button.
    bool confirm(const QString &title, const QString &message, const QString &button);
    void showNoGroupAlert();
    void clearList(int tab, ListController *list, const QString &title, const QString &message);
    void deleteSelected(int tab, ListController *list, const QString &title, const QString &message,
                        const QString &button);
    void step(bool forward);
    // The selected group's snippet list; a group read without one gets an empty one.
    bool prepareSelectedGroup();
    void presentPanel(QDialog *panel, QLineEdit *field);
    void editTitle(const Value &snippet);
    // Why a file cannot stand in for the groups; empty when it can.
    static QString unusableGroups(const ArrayRef &groups);

    Ports m_ports;
    NewGroupPanel *m_newGroupPanel;
    AddArchivesPanel *m_addArchivesPanel;
    LibrarySheet *m_sheet;
    PrintPanel m_printPanel;
};

} // namespace vellumo
