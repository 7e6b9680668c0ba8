#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace vellumo {

class GridSampleToolbarController;

// Rearranges the document windows' toolbar: the palette lists what may be put
// on it, the arrangement lists what is on it now. Items are dragged from the
// palette into the arrangement, or added and removed with the buttons (and the
// Delete key); every change shows on the toolbar and is stored at once.
class GridSampleToolbarCustomizationDialog final : public QDialog {
    Q_OBJECT
public:
    GridSampleToolbarCustomizationDialog(GridSampleToolbarController &controller, QWidget *parent = nullptr);

    QListWidget *palette() const { return m_palette; }
    QListWidget *arrangement() const { return m_arrangement; }

    // The palette's selected item goes after the arrangement's selected one (at
    // the end when none is selected).
    void addSelected();
    void removeSelected();
    void moveSelected(int by);
    void restoreDefaultSet();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillPalette();
    void showArrangement();
    void arrangementEdited();
    void apply(const QStringList &identifiers, int selectRow);
    void updateButtons();

    GridSampleToolbarController &m_controller;
    QListWidget *m_palette = nullptr;
    QListWidget *m_arrangement = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    bool m_syncQueued = false;
};

} // namespace vellumo
