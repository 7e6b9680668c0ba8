#pragma once

#include <array>

#include <QWidget>

class QCheckBox;
class QComboBox;
class QFormLayout;

namespace vellumo {

class Defaults;

// The General pane of the preferences window: the hot key, the tray option,
// how the window opens and whether it stays open, the lengths of the clippings
// history, the file shelf and the recent documents, how snippets are made,
// sorted and shown, and the login item. Each control is bound to its setting
// and named after it, and every change is written at once; the program reads
// these settings at the moment of use, so a change takes effect without a
// restart. The commands the pane offers go out as signals.
class GeneralPreferencesPane final : public QWidget {
    Q_OBJECT
public:
    // `recorder` is the hot-key owner's recorder control; the pane holds it.
    GeneralPreferencesPane(Defaults &defaults, QWidget *recorder, QWidget *parent = nullptr);

    // Room for choices that other parts of the program bring.
    void addRow(const QString &label, QWidget *field);

    QCheckBox *trayOption() const { return m_trayOption; }
    QComboBox *historyLength() const { return m_historyLength; }
    // The check box bound to that setting, or nullptr.
    QCheckBox *openingOption(const QString &key) const;
    // The control bound to that setting, or nullptr.
    QWidget *control(const QString &key) const;

signals:
    // "useMenubar" has just been written from the tray option.
    void trayOptionClicked();
    void addToLoginItemsClicked();
    void openSystemSettingsClicked();

private:
    QWidget *column(const QList<QWidget *> &widgets);
    QCheckBox *checkBox(Defaults &defaults, const char *key, const QString &text, int form);
    QComboBox *lengthPopup(Defaults &defaults, const char *key, const char *unitText, const std::array<int, 5> &kept);
    QWidget *fontRow(Defaults &defaults);

    QFormLayout *m_form = nullptr;
    QCheckBox *m_trayOption = nullptr;
    QComboBox *m_historyLength = nullptr;
};

} // namespace vellumo
