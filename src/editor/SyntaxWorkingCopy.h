#pragma once

#include "SyntaxRun.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace vellumo {

// The characters being recoloured and the colour and mode each one has been given
// so far. The colourers of one recolouring mark it up in turn, a later one
// overwriting an earlier one, and the tag colourer reads the modes that earlier
// ones set. The text is also kept case-folded, so that markers and words are
// found without regard to letter case by plain comparisons, and the position of
// the last visible character is known, so "only white space is left" is answered
// without looking at the rest of the text.
class SyntaxWorkingCopy final {
public:
    // The text must outlive the working copy.
    explicit SyntaxWorkingCopy(QStringView text);
    // Hands its buffers on to the next working copy of this thread, so that
    // recolouring a text again allocates nothing.
    ~SyntaxWorkingCopy();
    SyntaxWorkingCopy(const SyntaxWorkingCopy &) = delete;
    SyntaxWorkingCopy &operator=(const SyntaxWorkingCopy &) = delete;

    // As many styles as one byte per character holds; a definition has far
    // fewer colours. Past it, further colours share the last style.
    static constexpr int maximumStyles = 256;

    qsizetype length() const { return m_text.size(); }
    QStringView text() const { return m_text; }
    QStringView folded() const { return m_folded; }

    // True when nothing but white space and line breaks lies at or after pos.
    bool isAtEnd(qsizetype pos) const { return pos > m_lastVisible; }
    // The first position at or after from where the (case-folded) marker begins,
    // or the length when it does not occur. An empty marker begins everywhere.
    qsizetype find(QStringView foldedMarker, qsizetype from) const;

    // A style stands for one colour and mode. An invalid colour gives style 0:
    // colouring with it takes colour and mode away.
    int styleFor(const QColor &color, const QString &mode);
    void color(qsizetype start, qsizetype end, int style);
    int styleAt(qsizetype pos) const { return m_styles[size_t(pos)]; }
    // The mode at pos, or a null text where none was set.
    QString modeAt(qsizetype pos) const { return m_styleTable[size_t(styleAt(pos))].mode; }

    // Maximal stretches of one colour and mode, in text order.
    SyntaxRuns runs() const;

    // The case folding used for text, markers and words alike: one UTF-16 unit
    // to one, so that lengths and positions agree with the text.
    static char16_t fold(char16_t c);
    static QString fold(QStringView text);
    // Spaces, tabs, line breaks and the other Unicode white space.
    static bool isWhiteSpace(char16_t c);

private:
    struct Style {
        QColor color;
        QString mode;
    };

    QStringView m_text;
    QString m_folded;
    qsizetype m_lastVisible = -1;
    // One byte of style per character.
    std::vector<std::uint8_t> m_styles;
    std::vector<Style> m_styleTable;
    QHash<QString, std::vector<int>> m_stylesByMode;
};

} // namespace vellumo
