#pragma once

#include <QObject>

#include <functional>

class QAbstractButton;
class QWidget;

namespace vellumo {

// The main window's keys: Escape closes it as the close control does, Ctrl+F
// goes to the shown tab's search field, Ctrl+1 to Ctrl+4 switch tabs.
class WindowShortcuts final : public QObject {
    Q_OBJECT
public:
    WindowShortcuts(QWidget *window, QAbstractButton *closeButton, std::function<void()> find,
                    std::function<void(int tab)> showTab, QObject *parent = nullptr);
};

} // namespace vellumo
