#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>

class QAction;
class QActionGroup;
class QMainWindow;
class QToolBar;
class QVariantAnimation;
class QVBoxLayout;
class QWidget;

namespace vellumo {

// Runs the preferences window: a toolbar of three pane buttons (General,
// Syntax, Update) and one pane shown at a time below it. Switching panes keeps
// the window's top and left edges where they are and fits its size to the pane:
// the pane's width, and the pane's height plus room for the title bar and the
// toolbar. A shown window glides to its new size; the pane comes in once the
// window has room for it.
class ZyPreferencePanel final : public QObject {
    Q_OBJECT
public:
    static constexpr int generalTag = 0;
    static constexpr int syntaxTag = 1;
    static constexpr int updateTag = 3; // no pane has tag 2
    // Kept above the pane for the title bar and the toolbar, in logical pixels;
    // more only where this desktop's title bar and toolbar need more.
    static constexpr int chromeHeight = 78;
    static constexpr int resizeDurationMs = 200;

    explicit ZyPreferencePanel(QWidget *generalPane, QObject *parent = nullptr);
    ~ZyPreferencePanel() override;

    QMainWindow *window() const { return m_window; }
    QWidget *contentView() const { return m_contentView; }
    QWidget *view1() const { return m_view1; }
    QWidget *view2() const { return m_view2; }
    QWidget *view4() const { return m_view4; }
    // The pane chosen last; it is in the window once isResizing() is over.
    QWidget *shownPane() const { return m_shown; }
    bool isResizing() const;
    // The frame the window takes for a pane: top and left edges as now.
    QRect frameFor(const QWidget *pane) const;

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *placeholder(const QString &text);
    void replacePane(QWidget *&slot, QWidget *pane);
    void showPane(QWidget *pane);
    void setFrame(const QRect &frame);
    void placePane();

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
    QVariantAnimation *m_resize = nullptr;
};

} // namespace vellumo
