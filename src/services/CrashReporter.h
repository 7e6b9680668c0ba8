#pragma once

#include "Value.h"

#include <QDateTime>
#include <QObject>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace Ui {
class CrashReporterWindow;
}

namespace vellumo {

class AlertPort;
class Defaults;

// Offers, once, the newest crash report the fatal-signal handler wrote, in a
// floating window with the report and a comments field, and posts it to the
// maker when the user says so.
class CrashReporter final : public QObject {
    Q_OBJECT
public:
    struct Setup {
        QString folder;      // where the handler writes; searched recursively
        QString processName; // reports are "<processName>_….crash"
    };

    CrashReporter(Defaults &defaults, AlertPort &alerts, Setup setup, QObject *parent = nullptr);
    ~CrashReporter() override;

    // The newest report of this program by modification date (the first found
    // on a tie); empty when there is none.
    QString latestCrashPath() const;

    // Offers the newest report when it is newer than the last one offered.
    void check(QObject *sender = nullptr);
    void sendReport(QObject *sender = nullptr);
    void ignore(QObject *sender = nullptr);
    void setStatusMessage(const QString &message);

    // The report's fields: "log", "email", "description", in that order.
    DictionaryRef crashReport() const { return m_crashReport; }
    QWidget *window() const { return m_window.get(); }

    // The window's outlets.
    QLabel *titleTextField = nullptr;
    QLabel *statusMessageTextField = nullptr;
    QPlainTextEdit *problemCommentsTextView = nullptr;
    QPlainTextEdit *problemDetailsTextView = nullptr;
    QPushButton *sendReportButton = nullptr;
    QProgressBar *statusProgressIndicator = nullptr;

    // How much of a report is read; a longer one is shown cut, with a note.
    static constexpr qint64 maxReportBytes = 1024 * 1024;
    static constexpr int sendTimeoutMs = 120 * 1000;

private:
    void awakeFromNib();
    void offer(const QString &path);
    void closeWindow();

    Defaults &m_defaults;
    AlertPort &m_alerts;
    Setup m_setup;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<Ui::CrashReporterWindow> m_ui;
    QString m_windowTitleFormat;
    QString m_headingFormat;
    DictionaryRef m_crashReport;
};

} // namespace vellumo
