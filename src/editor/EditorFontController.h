#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QFontDialog;
class QLabel;
class QWidget;

namespace vellumo {

class Defaults;

// The font window for coloured snippets ("EditorFont"): it shows the chosen
// font, switches the custom font on and off, and opens the font dialog, whose
// choice it stores as "prefsFont" and "prefsSize".
class EditorFontController final : public QObject {
    Q_OBJECT
public:
    explicit EditorFontController(Defaults &defaults, QWidget *parent = nullptr);
    ~EditorFontController() override;

    QWidget *presWindow() const { return m_presWindow; }
    QAbstractButton *button() const { return m_button; }
    QFontDialog *fontPanel() const { return m_fontPanel; }

    // Shows the window centred, one level above the others; a moment later
    // its button opens the font dialog.
    void showWindow();
    void windowDidLoad();
    void awakeFromNib();
    void tick();
    // The font dialog's choice: stored so that every control bound to the
    // settings follows.
    void changeFont(const QFont &font);

private:
    void showCurrentFont();

    Defaults &m_defaults;
    QPointer<QWidget> m_presWindow;
    QAbstractButton *m_button = nullptr;
    QLabel *m_fontName = nullptr;
    QFontDialog *m_fontPanel = nullptr;
};

} // namespace vellumo
