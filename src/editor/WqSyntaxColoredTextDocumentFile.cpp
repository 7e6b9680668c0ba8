// The document-window part of the editor: reading and writing text files and
// setting up a window of its own.
#include "WqSyntaxColoredTextDocument.h"

#include "DocumentWindow.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocument>

#include <array>

namespace vellumo {

namespace {

// Mac OS Roman, 0x80 to 0xFF; below that it is ASCII.
constexpr std::array<char16_t, 128> macRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// Each byte becomes exactly one UTF-16 unit, so the string can be sized up front and left
// uninitialized until the loop fills it.
QString fromMacRoman(const QByteArray &data)
{
    QString text(data.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < data.size(); ++i) {
        // Plain char may be signed, and a high byte would then turn negative and pass the ASCII
        // test. As unsigned, 0x8A gives table index 10.
        const auto byte = static_cast<unsigned char>(data[i]);
        out[i] = byte < 0x80 ? char16_t(byte) : macRomanHigh[byte - 0x80];
    }
    return text;
}

// The first break speaks for the whole text: "a\r\nb" gives "\r\n", "a\rb" gives "\r", and a text
// without breaks gives "\n".
QString firstLineBreak(const QString &text)
{
    const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    if (at < 0 || text[at] == u'\n')
        return QStringLiteral("\n");
    return at + 1 < text.size() && text[at + 1] == u'\n' ? QStringLiteral("\r\n") : QStringLiteral("\r");
}

} // namespace

QString WqSyntaxColoredTextDocument::decodedText(const QByteArray &data)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result is turned into a QString, so the type is spelled out
    // here; hasError() tells nothing before that.
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    return fromMacRoman(data);
}

// The type is ignored. All breaks are written alike, so a file that mixed them comes out with its
// first kind throughout, and one read as Mac OS Roman is written as UTF-8.
QByteArray WqSyntaxColoredTextDocument::dataRepresentationOfType(const QString &) const
{
    QString saved = text();
    if (m_lineBreak != QLatin1String("\n"))
        saved.replace(u'\n', m_lineBreak);
    // UTF-8 holds every character the user typed.
    return saved.toUtf8();
}

void WqSyntaxColoredTextDocument::loadDataRepresentation(const QByteArray &data, const QString &,
                                                         const std::optional<PositionRequest> &position)
{
    QString text = decodedText(data);
    // A byte order mark left after decoding would count as the first character and shift character
    // positions by one. Saving does not put it back.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Must be read before the breaks are unified below, as the original kind is lost then.
    m_lineBreak = firstLineBreak(text);
    // Pairs go first; replacing the lone "\r" first would turn each "\r\n" into two line feeds and
    // double the lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    m_sourceCode = std::move(text);
    m_pendingPosition = position;
    // Without a view, the text and the position wait in their members until
    // windowControllerDidLoadNib picks them up.
    if (m_textView) {
        showText(*m_sourceCode);
        // Has to come before recolorCompleteFile, which would otherwise put the text in a second
        // time and return without colouring it.
        m_sourceCode.reset();
        m_textView->document()->setModified(false);
        recolorCompleteFile(nullptr);
        // The exchange empties the request before the jump, so it is carried out once.
        if (m_pendingPosition)
            goToPosition(*std::exchange(m_pendingPosition, std::nullopt));
    }
}

void WqSyntaxColoredTextDocument::goToPosition(const PositionRequest &position)
{
    if (position.line >= 0)
        goToLine(position.line + 1);
    else
        goToRangeFromToChar(position.start, position.end);
}

bool WqSyntaxColoredTextDocument::isDocumentEdited() const
{
    return m_textView && m_textView->document()->isModified();
}

void WqSyntaxColoredTextDocument::windowControllerDidLoadNib(DocumentWindow *window)
{
    // Sends later edits through contentsChange to processEditing, which recolours lines, instead
    // of to textDidChange.
    m_documentWindow = true;
    // The colour defaults have to be registered before the first recolouring below reads the
    // settings.
    makeSurePrefsAreInited(m_defaults);
    setTextView(window->textView());
    setProgress(window->progress());
    setStatus(window->status());
    setSelectionKindImage(window->selectionKindImage());
    if (m_sourceCode) {
        showText(*m_sourceCode);
        m_sourceCode.reset();
    }
    // isDocumentEdited reads this flag, so a window that has just opened starts as unedited.
    m_textView->document()->setModified(false);
    m_progress->setRange(0, 1);
    m_progress->setTextVisible(false);
    m_status->setText(tr("Finished."));
    // Needs the view set above, and comes after the text is in, so that filling the view reaches
    // neither contentsChange nor the selection status.
    watchTextView();
    selectAndShow({0, 0});
    turnOffWrapping();
    setAutoSyntaxColoring(true);
    recolorCompleteFile(nullptr);
    // Comes last, since selectAndShow above would undo the jump and the recolouring would
    // overwrite the status text that the jump writes.
    if (m_pendingPosition)
        goToPosition(*std::exchange(m_pendingPosition, std::nullopt));
}

void WqSyntaxColoredTextDocument::turnOffWrapping()
{
    if (!m_textView)
        return;
    m_textView->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

} // namespace vellumo
