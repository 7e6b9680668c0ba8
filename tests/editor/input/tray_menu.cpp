// tray_menu.cpp - the menu of the tray icon.
#include <QMenu>
#include <QSystemTrayIcon>
#include <memory>

namespace vellumo {

class TrayMenu final : public QObject {
public:
    explicit TrayMenu(QObject *parent = nullptr) : QObject(parent) {}

    template <typename T>
    constexpr static T clamp(T value, T low, T high) noexcept
    {
        return value < low ? low : (high < value ? high : value);
    }

    void rebuild(const std::vector<QString> &titles)
    {
        // Assigning the new menu destroys the previous one together with its actions, so pointers
        // to old actions dangle after a rebuild.
        m_menu = std::make_unique<QMenu>();
        for (auto const &title : titles) {
            if (title.isEmpty()) continue;
            auto *action = m_menu->addAction(title);
            // The size is read after the action was added, so numbers start at 1 and skipped empty
            // titles use none: "a", "", "b" get 1 and 2.
            action->setData(static_cast<int>(m_menu->actions().size()));
        }
        m_menu->addSeparator();
        m_menu->addAction(tr("Quit Vellumo"), qApp, &QCoreApplication::quit);
    }

    bool isIfdefLike(char c) const { return c == '#'; }

private:
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon *m_icon = nullptr; /* not owned */
};

} // namespace vellumo
