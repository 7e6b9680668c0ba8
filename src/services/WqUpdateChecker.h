#pragma once

#include "Value.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

class QAbstractButton;
class QThread;

namespace vellumo {

class AlertPort;
class Defaults;

// Finds out whether the maker offers a newer version: at start-up at most once
// a day when the user allows it, and on demand. The download and comparison run
// on a thread of their own, which hands its result to the main thread and waits
// there until the user has closed the alert.
class WqUpdateChecker final : public QObject {
    Q_OBJECT
public:
    using UrlOpener = std::function<void(const QUrl &)>;

    struct Setup {
        QString bundleIdentifier;
        QString bundleVersion;
        QString displayName;
        // A locator file of the resources that names the version list; the
        // string table's list is used when it is missing.
        QString macPadPath = QStringLiteral(":/MacPAD.url");
        UrlOpener openUrl; // the desktop's browser when empty
    };

    // Where a check reads the version list from, settled on the main thread.
    struct Source {
        QUrl url;
        bool keyedByBundle = false;
    };

    static constexpr double checkInterval = 86400.0; // seconds
    static constexpr int downloadTimeoutMs = 30 * 1000;

    WqUpdateChecker(Defaults &defaults, AlertPort &alerts, Setup setup, QObject *parent = nullptr);
    // Running checks are stopped and waited for.
    ~WqUpdateChecker() override;

    // The check-at-start-up checkbox of the Update pane.
    QAbstractButton *prefsButton = nullptr;

    void awakeFromNib();
    void checkForUpdates(QObject *sender = nullptr);
    void takeBoolFromObject(QObject *sender);
    void setCheckAtStartup(bool check);
    bool checkAtStartup() const;

    Source versionSource() const;
    // On the checking thread: the version record, or null.
    DictionaryRef latestVersionsDictionary(const Source &source) const;
    // The checking thread's work; telling: say so also when up to date or failed.
    void checkForUpdatesAndNotify(bool telling, const Source &source);
    // On the main thread: "isError", a "productVersion", or empty (up to date).
    void notifyAboutUpdateToNewVersion(const DictionaryRef &record);

    int runningChecks() const { return int(m_threads.size()); }

signals:
    // A check's thread has ended (its alert, if any, closed).
    void checkFinished();

private:
    void startCheck(bool telling);
    // From the checking thread: runs the alert on the main thread and waits.
    void handOver(const DictionaryRef &record);

    Defaults &m_defaults;
    AlertPort &m_alerts;
    Setup m_setup;
    QList<QThread *> m_threads;
};

} // namespace vellumo
