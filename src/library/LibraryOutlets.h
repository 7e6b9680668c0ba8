#pragma once

#include "MainViews.h"
#include "Value.h"

#include <QPointer>
#include <QLineEdit>

#include <functional>

class QWidget;

namespace vellumo {

class Defaults;
class ListController;

// The connections the library's commands work through: the window, its four
// tabs' lists, tables, fields and detail views, and the few things of the
// data store they need. Widgets belong to the window and live as long as it.
struct LibraryOutlets {
    Defaults *defaults = nullptr;
    QWidget *window = nullptr;
    TabViews tabs;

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
