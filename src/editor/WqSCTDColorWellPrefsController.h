#pragma once

#include <QWidget>

class QPushButton;

namespace vellumo {

class ColorWell;
class Defaults;

// The colour wells of the Syntax pane: seven colours the older definitions use
// (and components named after them), and a command that resets them.
class WqSCTDColorWellPrefsController final : public QWidget {
    Q_OBJECT
public:
    explicit WqSCTDColorWellPrefsController(Defaults &defaults, QWidget *parent = nullptr);

    // Registers the colour defaults and shows the settings.
    void awakeFromNib();

    ColorWell *commentsColor() const { return m_commentsColor; }
    ColorWell *identifiersColor() const { return m_identifiersColor; }
    ColorWell *preprocessorColor() const { return m_preprocessorColor; }
    ColorWell *stringsColor() const { return m_stringsColor; }
    ColorWell *tagsColor() const { return m_tagsColor; }
    ColorWell *identifiers2Color() const { return m_identifiers2Color; }
    ColorWell *comments2Color() const { return m_comments2Color; }
    QPushButton *resetButton() const { return m_resetButton; }

public slots:
    void updateUIFromPrefs(QObject *sender = nullptr);
    void takeCommentsColorFrom(vellumo::ColorWell *sender);
    void takeIdentifiersColorFrom(vellumo::ColorWell *sender);
    void takeIdentifiers2ColorFrom(vellumo::ColorWell *sender);
    void takePreprocessorColorFrom(vellumo::ColorWell *sender);
    void takeStringsColorFrom(vellumo::ColorWell *sender);
    void takeTagsColorFrom(vellumo::ColorWell *sender);
    void takeComments2ColorFrom(vellumo::ColorWell *sender);
    // Every key of the colour defaults back to its default value.
    void resetColors(QObject *sender = nullptr);

private:
    void store(const QString &key, ColorWell *sender);
    // Leaves the well as it is when the setting is not a colour.
    bool show(ColorWell *well, const QString &key);

    Defaults &m_defaults;
    ColorWell *m_commentsColor;
    ColorWell *m_identifiersColor;
    ColorWell *m_preprocessorColor;
    ColorWell *m_stringsColor;
    ColorWell *m_tagsColor;
    ColorWell *m_identifiers2Color;
    ColorWell *m_comments2Color;
    QPushButton *m_resetButton;
};

} // namespace vellumo
