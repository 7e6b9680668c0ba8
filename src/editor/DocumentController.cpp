/*
 * Opens, saves, reverts and closes text files, each document in a window of its own. openPath
 * reads a file, builds document and window, and wires the window's menu signals and close question
 * back to the controller. Reading goes through read and writing through writeTo; both show their
 * own alert, so callers only look at the result. m_windows holds the open windows: openPath adds
 * to it, windowShouldClose takes out, and the destructor deletes what is left.
 */
#include "DocumentController.h"

#include "AlertPort.h"
#include "AtomicFile.h"
#include "DocumentWindow.h"
#include "PanelPort.h"
#include "WqMultiSyntaxColoredTextDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextDocument>

namespace vellumo {

DocumentController::DocumentController(Defaults &defaults, AlertPort &alerts, PanelPort &panels, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_alerts(alerts)
    , m_panels(panels)
{
}

DocumentController::~DocumentController()
{
    // Deleting a window sends it no close event, so nothing is asked about unsaved text here. The
    // documents go too, as children of their windows.
    qDeleteAll(m_windows);
}

void DocumentController::openDocument()
{
    OpenPanelRequest request;
    request.title = tr("Open");
    request.allowMultiple = true;
    for (const QString &path : m_panels.open(request))
        openPath(path);
}

// An empty file gives an empty array; only a failure gives nullopt, and by then the alert has been
// shown.
std::optional<QByteArray> DocumentController::read(const QString &path, QWidget *parent)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_alerts.show(tr("The document “%1” could not be opened.").arg(QFileInfo(path).fileName()),
                      file.errorString(), {tr("OK")}, parent);
        return std::nullopt;
    }
    QByteArray data = file.readAll();
    // readAll returns whatever it got and reports no failure itself, so the error state tells a
    // broken read from a short file.
    if (file.error() != QFileDevice::NoError) {
        m_alerts.show(tr("The document “%1” could not be opened.").arg(QFileInfo(path).fileName()),
                      file.errorString(), {tr("OK")}, parent);
        return std::nullopt;
    }
    return data;
}

DocumentWindow *DocumentController::openPath(const QString &path, const std::optional<PositionRequest> &position)
{
    // Made absolute so that a relative name and its full path find the same open window.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (DocumentWindow *window : std::as_const(m_windows))
        if (window->document()->filePath() == absolute) {
            if (position)
                window->document()->goToPosition(*position);
            window->show();
            window->raise();
            window->activateWindow();
            return window;
        }
    // Read before anything is built, so a file that fails leaves no half-made window behind.
    const std::optional<QByteArray> data = read(absolute, nullptr);
    if (!data)
        return nullptr;

    auto *document = new WqMultiSyntaxColoredTextDocument(m_defaults);
    document->setFilePath(absolute);
    document->loadDataRepresentation(*data, {}, position);
    auto *window = new DocumentWindow(document);
    document->setParent(window);
    document->setSyntaxDefinitionMenu(window->syntaxMenu());
    document->windowControllerDidLoadNib(window);
    window->updateTitle();
    connect(window, &DocumentWindow::openRequested, this, &DocumentController::openDocument);
    connect(window, &DocumentWindow::saveRequested, this, &DocumentController::saveDocument);
    connect(window, &DocumentWindow::saveAsRequested, this, &DocumentController::saveDocumentAs);
    connect(window, &DocumentWindow::revertRequested, this, &DocumentController::revertDocumentToSaved);
    // The callback points to the controller, so the windows must not outlive it; the destructor
    // sees to that.
    window->setShouldClose([this](DocumentWindow *closing) { return windowShouldClose(closing); });
    m_windows.append(window);
    emit windowOpened(window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

bool DocumentController::writeTo(DocumentWindow *window, const QString &path)
{
    QString error;
    // A complete new file replaces the old one, so a failed save leaves it
    // whole; it keeps the old one's permissions.
    const QFileInfo old(path);
    const QFileDevice::Permissions permissions =
        old.exists() ? old.permissions()
                     : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (!AtomicFile::write(path, window->document()->dataRepresentationOfType(), &error, permissions)) {
        m_alerts.show(tr("The document “%1” could not be saved.").arg(QFileInfo(path).fileName()), error,
                      {tr("OK")}, window);
        return false;
    }
    // Reached only after a successful write: a failed save keeps the old path and the unsaved
    // mark.
    window->document()->setFilePath(path);
    window->textView()->document()->setModified(false);
    // setModified signals only when the flag flips, so unedited text saved under a new name needs
    // this call to get its new title.
    window->updateTitle();
    return true;
}

bool DocumentController::saveDocument(DocumentWindow *window)
{
    if (window->document()->filePath().isEmpty())
        return saveDocumentAs(window);
    return writeTo(window, window->document()->filePath());
}

bool DocumentController::saveDocumentAs(DocumentWindow *window)
{
    SavePanelRequest request;
    request.title = tr("Save As");
    const QFileInfo info(window->document()->filePath());
    // For /tmp/notes.tar.gz this suggests "notes.tar", with the suffix "gz" and the directory
    // /tmp.
    request.suggestedName = info.completeBaseName();
    request.requiredSuffix = info.suffix();
    request.directory = info.absolutePath();
    request.parent = window;
    const QString path = m_panels.save(request);
    return !path.isEmpty() && writeTo(window, path);
}

void DocumentController::revertDocumentToSaved(DocumentWindow *window)
{
    WqSyntaxColoredTextDocument *document = window->document();
    if (document->filePath().isEmpty())
        return;
    // The answer is the button's index: 0 is Revert, and any other leaves the text alone. Unedited
    // text is reloaded without asking.
    if (document->isDocumentEdited()
        && m_alerts.show(tr("Do you want to revert to the saved version of “%1”?")
                             .arg(QFileInfo(document->filePath()).fileName()),
                         tr("Your current changes will be lost."), {tr("Revert"), tr("Cancel")}, window)
               != 0)
        return;
    if (const std::optional<QByteArray> data = read(document->filePath(), window)) {
        document->loadDataRepresentation(*data);
        window->updateTitle();
    }
}

// close() sends the close event, whose handler asks windowShouldClose, so this is false when the
// window stayed open.
bool DocumentController::closeDocument(DocumentWindow *window) { return window->close(); }

bool DocumentController::windowShouldClose(DocumentWindow *window)
{
    WqSyntaxColoredTextDocument *document = window->document();
    if (document->isDocumentEdited()) {
        const QString name = document->filePath().isEmpty() ? tr("Untitled")
                                                             : QFileInfo(document->filePath()).fileName();
        const int answer = m_alerts.show(tr("Do you want to save the changes you made to “%1”?").arg(name),
                                         tr("Your changes will be lost if you don’t save them."),
                                         {tr("Save"), tr("Don’t Save"), tr("Cancel")}, window);
        // 0 saves, 1 drops the changes, 2 cancels. A save that fails, or a Save As that yields no
        // path, keeps the window open too.
        if (answer == 2 || (answer == 0 && !saveDocument(window)))
            return false;
    }
    // Taken out of the list so that the destructor does not delete the window a second time.
    m_windows.removeOne(window);
    // The window is still inside its own close event here, so its deletion has to wait for the
    // event loop.
    window->deleteLater();
    return true;
}

// A line wins over a range when both are given. Line "12" and a.txt in /tmp give open, line, 12,
// /tmp/a.txt.
QStringList DocumentController::commandFor(const QString &path, const QString &line, const QString &range)
{
    if (path.isEmpty())
        return {};
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!line.isEmpty())
        return {QStringLiteral("open"), QStringLiteral("line"), line, absolute};
    if (!range.isEmpty())
        return {QStringLiteral("open"), QStringLiteral("range"), range, absolute};
    // The empty third word keeps the path at index 3 and the count at four, as openCommand
    // expects.
    return {QStringLiteral("open"), QStringLiteral("file"), QString(), absolute};
}

// True means that the words had the right form, even if the file then could not be read.
bool DocumentController::openCommand(const QStringList &words)
{
    if (words.size() != 4 || words[0] != QLatin1String("open"))
        return false;
    std::optional<PositionRequest> position;
    if (words[1] == QLatin1String("line")) {
        bool ok = false;
        // "12" becomes 11, "0" and "-3" become 0, and "abc" turns the whole request down.
        const qint64 line = words[2].toLongLong(&ok);
        if (!ok)
            return false;
        // Counted from 1 on the command line, from 0 in the request.
        position = PositionRequest{std::max<qint64>(line, 1) - 1, 0, 0};
    } else if (words[1] == QLatin1String("range")) {
        static const QRegularExpression form(QStringLiteral("^(\\d+)-(\\d+)$"));
        const QRegularExpressionMatch match = form.match(words[2]);
        if (!match.hasMatch())
            return false;
        // "5-20" gives -1 in place of a line, then 5 and 20.
        position = PositionRequest{-1, match.captured(1).toLongLong(), match.captured(2).toLongLong()};
    } else if (words[1] != QLatin1String("file")) {
        return false;
    }
    openPath(words[3], position);
    return true;
}

} // namespace vellumo
