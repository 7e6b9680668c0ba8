#pragma once

#include "WqSyntaxColoredTextDocument.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

namespace vellumo {

class AlertPort;
class Defaults;
class DocumentWindow;
class PanelPort;

// The program's text documents: File ▸ Open…, opening a path (at a line or a
// range when asked), saving, reverting and closing, each with an alert that
// names the file when it cannot be read or written.
class DocumentController final : public QObject {
    Q_OBJECT
public:
    using PositionRequest = WqSyntaxColoredTextDocument::PositionRequest;

    DocumentController(Defaults &defaults, AlertPort &alerts, PanelPort &panels, QObject *parent = nullptr);
    ~DocumentController() override;

    // Asks for files and opens them.
    void openDocument();
    // Opens the file in a window of its own, or brings its window forward (and
    // goes to the position there). Null when it cannot be read.
    DocumentWindow *openPath(const QString &path, const std::optional<PositionRequest> &position = std::nullopt);

    // "--line N" or "--range A-B" and a path, as a running program is handed
    // them; false when the words are not such a request.
    bool openCommand(const QStringList &words);
    // The words that openCommand takes, from the command line's options.
    static QStringList commandFor(const QString &path, const QString &line, const QString &range);

    bool saveDocument(DocumentWindow *window);
    bool saveDocumentAs(DocumentWindow *window);
    void revertDocumentToSaved(DocumentWindow *window);
    // Asks first when the text has unsaved changes; false when the user kept it open.
    bool closeDocument(DocumentWindow *window);
    // The same question, as the window closes.
    bool windowShouldClose(DocumentWindow *window);

    const QList<DocumentWindow *> &windows() const { return m_windows; }

signals:
    // A new document window is set up and about to be shown: whoever gives the
    // windows their toolbar does it here.
    void windowOpened(DocumentWindow *window);

private:
    bool writeTo(DocumentWindow *window, const QString &path);
    std::optional<QByteArray> read(const QString &path, QWidget *parent);

    Defaults &m_defaults;
    AlertPort &m_alerts;
    PanelPort &m_panels;
    QList<DocumentWindow *> m_windows;
};

} // namespace vellumo
