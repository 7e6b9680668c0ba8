#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class QAction;
class QActionGroup;
class QMainWindow;
class QToolBar;
class QVBoxLayout;
class QWidget;

namespace vellumo {

// Runs the preferences window: a toolbar of three pane buttons (General,
// Syntax, Update) and one pane shown at a time below it. Switching panes keeps
// the window's top and left edges where they are and fits its size to the pane.
class ZyPreferencePanel final : public QObject {
    Q_OBJECT
public:
    static constexpr int generalTag = 0;
    static constexpr int syntaxTag = 1;
    static constexpr int updateTag = 3; // no pane has tag 2

    explicit ZyPreferencePanel(QWidget *generalPane, QObject *parent = nullptr);
    ~ZyPreferencePanel() override;

    QMainWindow *window() const { return m_window; }
    QWidget *contentView() const { return m_contentView; }
    QWidget *view1() const { return m_view1; }
    QWidget *view2() const { return m_view2; }
    QWidget *view4() const { return m_view4; }
    QWidget *shownPane() const { return m_shown; }

    // The editor's colour settings and the update checker's options come from
    // their own parts of the program; until they are set the panes say so. The
    // panel takes the widget.
    void setSyntaxPane(QWidget *pane);
    void setUpdatePane(QWidget *pane);

    // Builds the toolbar, shows the General pane and centres the window.
    void awakeFromNib();
    void mapViewsToToolbar();
    void firstPane();
    // By the item's tag: 0 General, 1 Syntax, 3 Update; other tags change nothing.
    void changePanes(QAction *sender);

    // "View1ItemIdentifier", "View2ItemIdentifier", "View4ItemIdentifier".
    static QStringList toolbarDefaultItemIdentifiers();
    // The toolbar item of one of the three identifiers; nullptr for any other.
    QAction *itemForItemIdentifier(const QString &identifier) const;

private:
    QWidget *placeholder(const QString &text);
    void replacePane(QWidget *&slot, QWidget *pane);
    void showPane(QWidget *pane);

    QMainWindow *m_window = nullptr;
    QToolBar *m_toolbar = nullptr;
    QActionGroup *m_items = nullptr;
    QWidget *m_contentView = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    // Panes not shown wait here, hidden.
    QWidget *m_store = nullptr;
    QWidget *m_view1 = nullptr;
    QWidget *m_view2 = nullptr;
    QWidget *m_view4 = nullptr;
    QPointer<QWidget> m_shown;
};

} // namespace vellumo
