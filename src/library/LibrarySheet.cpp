/*
 * Shows a two-column table of keys and their meanings in a window-modal sheet. The constructor
 * fills it with built-in rows; if a row source is set, showEvent replaces them at each opening.
 * The Close button is only created here, and its click is connected by the owner.
 */
#include "LibrarySheet.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellumo {

LibrarySheet::LibrarySheet(QWidget *parent)
    : QDialog(parent, Qt::Sheet)
{
    setObjectName(QStringLiteral("sheet"));
    setWindowTitle(tr("Keyboard Commands"));
    setWindowModality(Qt::WindowModal);

    // QT_TR_NOOP only marks these words for translation; the tr calls in the loop below look them
    // up.
    const QList<std::pair<const char *, const char *>> rows{
        {QT_TR_NOOP("Return"), QT_TR_NOOP("Paste the selected clipping or snippet back")},
        {QT_TR_NOOP("Ctrl+Shift+C"), QT_TR_NOOP("Copy it to the clipboard")},
        {QT_TR_NOOP("Delete"), QT_TR_NOOP("Delete the selected entry of the list, after asking")},
        {QT_TR_NOOP("Ctrl+N"), QT_TR_NOOP("New snippet in the selected group")},
        {QT_TR_NOOP("Ctrl+Shift+N"), QT_TR_NOOP("New group")},
        {QT_TR_NOOP("Ctrl+G"), QT_TR_NOOP("Add the selected clipping to the selected group")},
        {QT_TR_NOOP("Ctrl+Up, Ctrl+Down"), QT_TR_NOOP("Select the previous or next entry")},
        {QT_TR_NOOP("Ctrl+P"), QT_TR_NOOP("Print the shown text")},
        {QT_TR_NOOP("Ctrl+E"), QT_TR_NOOP("Save the shown text as a text file")},
    };
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::RichText);
    QList<Row> builtIn;
    for (const auto &[keys, what] : rows)
        builtIn << Row{tr(keys), tr(what)};
    showRows(builtIn);

    auto *buttons = new QDialogButtonBox(this);
    closeButton = buttons->addButton(tr("Close"), QDialogButtonBox::AcceptRole);
    closeButton->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(buttons);
}

// Both texts are escaped, so a key such as "<" appears as itself in the rich text. Passing them in
// one arg call keeps a "%2" inside the first from being taken for a placeholder.
void LibrarySheet::showRows(const QList<Row> &rows)
{
    QString html = QStringLiteral("<table cellspacing=\"4\">");
    for (const auto &[keys, what] : rows)
        html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(keys.toHtmlEscaped(), what.toHtmlEscaped());
    html += QStringLiteral("</table>");
    m_label->setText(html);
}

// Returns the label's rich text, markup included.
QString LibrarySheet::shownText() const { return m_label->text(); }

void LibrarySheet::showEvent(QShowEvent *event)
{
    // Runs before the base class handles the event, so the sheet opens with current rows.
    if (m_rows)
        showRows(m_rows());
    QDialog::showEvent(event);
}

} // namespace vellumo
