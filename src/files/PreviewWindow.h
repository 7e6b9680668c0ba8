#pragma once

#include <QWidget>

class QVBoxLayout;

namespace vellumo {

class WorkspacePort;

// The preview window: the program's own viewer. Pictures and text files show
// their contents; anything else shows its icon and details. Every showing
// builds the view afresh for the file asked about.
class PreviewWindow final : public QWidget {
    Q_OBJECT
public:
    // Text files show their beginning; the rest stays on disk.
    static constexpr qint64 maxTextBytes = 256 * 1024;

    explicit PreviewWindow(WorkspacePort &workspace, QWidget *parent = nullptr);

    // Titles the window and puts the view of path in it; the window is not
    // shown here. A file that cannot be read shows its details.
    void setFile(const QString &path, const QString &title);
    QWidget *contentView() const { return m_content; }
    // What the view shows: "image", "text" or "details".
    const QString &contentKind() const { return m_kind; }

    void centerOnScreen();

private:
    QWidget *makeView(const QString &path);
    QWidget *imageView(const QString &path);
    QWidget *textView(const QString &path);
    QWidget *detailsView(const QString &path);

    WorkspacePort &m_workspace;
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
    QString m_kind;
};

} // namespace vellumo
