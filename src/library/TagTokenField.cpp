/*
 * Completes one tag at a time in a comma-separated line. Each edit by the user finds the tag at
 * the cursor, asks the source for names and fills or hides the popup; choosing a name rewrites
 * just that stretch of text.
 */
#include "TagTokenField.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QStringListModel>

namespace vellumo {

TagTokenField::TagTokenField(QWidget *parent)
    : QLineEdit(parent)
    , m_completer(new QCompleter(this))
    , m_model(new QStringListModel(this))
{
    // The source filters and orders the names itself; the completer only shows them.
    m_completer->setModel(m_model);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseSensitive);
    // Attached this way, not with QLineEdit::setCompleter, which would replace the whole line with
    // the chosen name.
    m_completer->setWidget(this);
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this, &TagTokenField::complete);
    // textEdited is not sent for setText, so neither setTags nor a chosen completion reopens the
    // popup.
    connect(this, &QLineEdit::textEdited, this, [this] { updateCompletions(); });
}

QStringList TagTokenField::tags() const
{
    // Splitting an empty text would give one empty tag instead of none.
    if (text().isEmpty())
        return {};
    return text().split(QLatin1Char(','));
}

void TagTokenField::setTags(const QStringList &tags) { setText(tags.join(QLatin1Char(','))); }

// With "red, gr" and the cursor at 7, one comma gives index 1, start moves from 4 past the blank
// to 5, and end is 7.
TagTokenField::CurrentToken TagTokenField::currentToken() const
{
    const QString all = text();
    const int cursor = qBound(0, cursorPosition(), int(all.size()));
    const QStringView before = QStringView(all).left(cursor);
    CurrentToken token;
    token.index = int(before.count(QLatin1Char(',')));
    token.start = int(before.lastIndexOf(QLatin1Char(','))) + 1;
    while (token.start < cursor && all.at(token.start).isSpace())
        ++token.start;
    token.end = cursor;
    return token;
}

QStringList TagTokenField::updateCompletions()
{
    const CurrentToken token = currentToken();
    const QString typed = text().mid(token.start, token.end - token.start);
    const QStringList offered = (m_source && !typed.isEmpty()) ? m_source(typed, token.index) : QStringList();
    m_model->setStringList(offered);
    if (offered.isEmpty()) {
        m_completer->popup()->hide();
        return offered;
    }
    m_completer->complete();
    return offered;
}

void TagTokenField::complete(const QString &name)
{
    const CurrentToken token = currentToken();
    QString all = text();
    all.replace(token.start, token.end - token.start, name);
    setText(all);
    setCursorPosition(token.start + int(name.size()));
}

} // namespace vellumo
