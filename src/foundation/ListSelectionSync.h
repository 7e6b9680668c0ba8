#pragma once

#include <QObject>
#include <QPointer>

class QItemSelectionModel;

namespace vellumo {

class ListController;

// Keeps a view's selection model and a list controller's selection in step, both
// ways: a click in the table selects in the controller, a command that selects
// in the controller shows in the table. The rows of the selection model's model
// must be the controller's arranged objects (a ListTableModel over it).
// Changes the view makes while the controller rearranges (rows going away) are
// not taken as the user's; the controller's selection is shown again afterwards.
class ListSelectionSync final : public QObject {
    Q_OBJECT
public:
    ListSelectionSync(ListController *controller, QItemSelectionModel *selectionModel, QObject *parent = nullptr);

    // Shows the controller's selection in the view, and makes its first row the
    // current one so that the keyboard goes on from there.
    void showControllerSelection();

private:
    void takeViewSelection();

    QPointer<ListController> m_controller;
    QPointer<QItemSelectionModel> m_selectionModel;
    bool m_updating = false;
};

} // namespace vellumo
