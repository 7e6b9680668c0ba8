#pragma once

#include "Value.h"

#include <QPointer>
#include <QLineEdit>

#include <functional>

class QPlainTextEdit;
class QTableView;
class QWidget;

namespace vellumo {

class Defaults;
class ListController;

// The connections the library's commands work through: the lists, tables,
// fields and detail views of the main window, and the few things of the
// delegate's store they need. Widgets belong to the window and live as long as it.
struct LibraryOutlets {
    Defaults *defaults = nullptr;
    QWidget *window = nullptr;

    QPlainTextEdit *clippingTextView = nullptr;
    QPlainTextEdit *archiveTextView = nullptr;

    QLineEdit *clippingSearch = nullptr;
    QLineEdit *archiveSearch = nullptr;
    QLineEdit *recentSearch = nullptr;
    QLineEdit *documentSearch = nullptr;

    ListController *clippingsController = nullptr;
    ListController *archivsController = nullptr;
    ListController *itemsController = nullptr;
    ListController *recentController = nullptr;
    ListController *documentsController = nullptr;

    QTableView *clippingsTable = nullptr;
    QTableView *archivsTable = nullptr;
    QTableView *itemsTable = nullptr;
    QTableView *recentsTable = nullptr;
    QTableView *filesTable = nullptr;

    // The file inspector's tag field; it may come later than the rest, or never.
    QPointer<QLineEdit> tagsField;

    // The delegate's groups collection and its replacement (import).
    std::function<ArrayRef()> archives;
    std::function<void(const ArrayRef &)> setArchives;
    std::function<bool()> saveDataToDisk;
    // Brings the program in front of the others before it asks the user something.
    std::function<void()> activateIgnoringOtherApps;
};

} // namespace vellumo
