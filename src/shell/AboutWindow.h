#pragma once

#include <QWidget>

class QLabel;

namespace vellumo {

// The about window: the program's picture, name and version.
class AboutWindow final : public QWidget {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget *parent = nullptr);

    // CFBundleVersion of the information list in the resources; empty when it
    // cannot be read.
    static QString bundleVersion();
    QString versionText() const;
    // A word on how the program works on this desktop, under the rest; none
    // until one is given.
    void setNote(const QString &text);
    QString noteText() const;

private:
    QLabel *m_version = nullptr;
    QLabel *m_note = nullptr;
};

} // namespace vellumo
