#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QFormLayout;

namespace vellumo {

class Defaults;

// The General pane of the preferences window: the hot key, the tray option,
// how the window opens, and the history length. Its controls are bound to the
// settings; the commands it offers go out as signals.
class GeneralPreferencesPane final : public QWidget {
    Q_OBJECT
public:
    // `recorder` is the hot-key owner's recorder control; the pane holds it.
    GeneralPreferencesPane(Defaults &defaults, QWidget *recorder, QWidget *parent = nullptr);

    // Room for the list-length choices of the other collections.
    void addRow(const QString &label, QWidget *field);

    QCheckBox *trayOption() const { return m_trayOption; }
    QComboBox *historyLength() const { return m_historyLength; }
    // The opening option bound to that setting, or nullptr.
    QCheckBox *openingOption(const QString &key) const;

signals:
    // "useMenubar" has just been written from the tray option.
    void trayOptionClicked();
    void addToLoginItemsClicked();
    void openSystemSettingsClicked();

private:
    QFormLayout *m_form = nullptr;
    QCheckBox *m_trayOption = nullptr;
    QComboBox *m_historyLength = nullptr;
};

} // namespace vellumo
