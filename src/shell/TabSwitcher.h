#pragma once

class QObject;

namespace vellumo {

class Defaults;

// Switches tabs the only way the program does: by writing "selectedTabIndex",
// which the tab view follows. Showing the files tab keeps the window open when
// "prefsEnableFloating" asks for it.
class TabSwitcher final {
public:
    explicit TabSwitcher(Defaults &defaults) : m_defaults(defaults) {}

    // 0 clippings, 1 snippets, 2 recent documents, 3 files; others change nothing.
    void showTab(int index);
    // The tab of the switcher's selected segment (its index is its tag).
    void controlClick(QObject *sender);

private:
    Defaults &m_defaults;
};

} // namespace vellumo
