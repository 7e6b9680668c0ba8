/*
 * Runs update checks: awakeFromNib at start-up and checkForUpdates on demand both lead to
 * startCheck, which settles the source on the calling thread and starts a worker. The worker
 * downloads the record, compares versions and passes a small dictionary to handOver, which queues
 * the alert on the checker's own thread and waits for it. Settings, alerts and m_threads belong to
 * the checker's thread; the worker reads m_setup, which does not change after construction, and
 * its own copies.
 */
#include "WqUpdateChecker.h"

#include "AlertPort.h"
#include "Clock.h"
#include "CrashHandler.h"
#include "Defaults.h"
#include "HttpExchange.h"
#include "Localized.h"
#include "ReferenceDate.h"
#include "ServiceAddresses.h"
#include "VersionList.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFile>
#include <QSemaphore>
#include <QThread>

#include <limits>

namespace vellumo {

namespace {

const QString firstUpdateCheckKey = QStringLiteral("firstUpdateCheck");
const QString checkAtStartupKey = QStringLiteral("WqUpdateChecker:CheckAtStartup");
const QString lastCheckDateKey = QStringLiteral("WqUpdateChecker:LastCheckDate");

QString table(const char *key) { return localized(key, "WqUpdateChecker"); }

} // namespace

WqUpdateChecker::WqUpdateChecker(Defaults &defaults, AlertPort &alerts, Setup setup, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_alerts(alerts)
    , m_setup(std::move(setup))
{
    if (!m_setup.openUrl)
        m_setup.openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
}

WqUpdateChecker::~WqUpdateChecker()
{
    // Ask all workers to stop before waiting for the first, so they wind down side by side. A
    // worker waiting in handOver sees the request within about 100 ms; without it wait() would
    // hang, since this thread is not running the event loop that shows the alert.
    for (QThread *thread : std::as_const(m_threads))
        thread->requestInterruption();
    for (QThread *thread : std::as_const(m_threads)) {
        thread->wait();
        delete thread;
    }
}

void WqUpdateChecker::awakeFromNib()
{
    // On the first run this stores a yes, so the question below is skipped. It comes up on a later
    // run, when the first-run mark is set but the start-up setting has no value.
    if (!m_defaults.boolean(firstUpdateCheckKey))
        m_defaults.set(checkAtStartupKey, 1);
    const Value lastCheck = m_defaults.object(lastCheckDateKey);
    m_defaults.set(firstUpdateCheckKey, 1);

    if (m_defaults.object(checkAtStartupKey).isNone()) {
        const int answer = m_alerts.show(table("CHECK_FOR_UPDATES_TITLE"),
                                         table("CHECK_FOR_UPDATES_TEXT").arg(m_setup.displayName),
                                         {localized("OK"), localized("Cancel")});
        m_defaults.set(checkAtStartupKey, answer == 0);
    }
    const bool check = checkAtStartup();
    if (prefsButton)
        prefsButton->setChecked(check);
    if (!check)
        return;

    // With no date stored the last check counts as infinitely long ago, so a check runs. The
    // comparison is strict: with last at 1000 a check starts above 87400, not at 87400 itself.
    const double last = lastCheck.isNumber() ? lastCheck.toReal() : -std::numeric_limits<double>::infinity();
    const double nowSeconds = ReferenceDate::secondsFromDate(now());
    if (nowSeconds - last > checkInterval) {
        startCheck(false);
        // The date is written as soon as the check starts, whatever its result, so a failed check
        // also waits for the next interval. Checks on demand leave the date alone.
        m_defaults.set(lastCheckDateKey, nowSeconds);
    }
}

void WqUpdateChecker::checkForUpdates(QObject *) { startCheck(true); }

void WqUpdateChecker::takeBoolFromObject(QObject *sender)
{
    bool value = false;
    if (auto *button = qobject_cast<QAbstractButton *>(sender))
        value = button->isChecked();
    else if (sender)
        value = sender->property("checked").toBool();
    setCheckAtStartup(value);
}

void WqUpdateChecker::setCheckAtStartup(bool check)
{
    m_defaults.set(checkAtStartupKey, check);
    if (prefsButton)
        prefsButton->setChecked(check);
    // Zero is a number, so awakeFromNib takes it as the date of the last check and, with the clock
    // more than a day past the reference date, checks at the next start if the setting is on.
    m_defaults.set(lastCheckDateKey, 0.0);
}

bool WqUpdateChecker::checkAtStartup() const
{
    const Value value = m_defaults.object(checkAtStartupKey);
    return value.isNone() || value.toBool();
}

WqUpdateChecker::Source WqUpdateChecker::versionSource() const
{
    QFile locator(m_setup.macPadPath);
    // A locator that opens decides alone: if it yields an empty address the check fails rather
    // than falling back to the other list.
    if (!m_setup.macPadPath.isEmpty() && locator.open(QIODevice::ReadOnly))
        return {VersionList::macPadUrl(locator.read(VersionList::maxLocatorBytes), m_setup.bundleIdentifier), false};
    return {ServiceAddresses::url(m_defaults, ServiceAddresses::Address::VersionList), true};
}

void WqUpdateChecker::startCheck(bool telling)
{
    const Source source = versionSource();
    QThread *thread = QThread::create([this, telling, source] {
        const CrashHandler::ThreadStack signalStack;
        checkForUpdatesAndNotify(telling, source);
    });
    m_threads << thread;
    // Connected before the start, so a worker that ends at once is not missed. The call is queued
    // to the checker's thread, which keeps changes to m_threads on that thread.
    connect(thread, &QThread::finished, this, [this, thread] {
        if (m_threads.removeOne(thread)) {
            thread->deleteLater();
            emit checkFinished();
        }
    });
    thread->start();
}

DictionaryRef WqUpdateChecker::latestVersionsDictionary(const Source &source) const
{
    if (source.url.isEmpty())
        return {};
    const HttpAnswer answer = HttpExchange::get(source.url, VersionList::maxBytes, downloadTimeoutMs);
    if (!answer.succeeded())
        return {};
    return VersionList::versionRecord(answer.body, source.keyedByBundle, m_setup.bundleIdentifier);
}

void WqUpdateChecker::checkForUpdatesAndNotify(bool telling, const Source &source)
{
    const auto error = [] { return DictionaryObject::make({{QStringLiteral("isError"), true}}); };
    const DictionaryRef record = latestVersionsDictionary(source);
    if (QThread::currentThread()->isInterruptionRequested())
        return;
    if (!record) {
        if (telling)
            handOver(error());
        return;
    }
    const VersionList::Offer offer = VersionList::offerOf(*record);
    const std::optional<int> order = VersionList::compareVersions(offer.version, m_setup.bundleVersion);
    // A version that cannot be read on either side is an error, not an update. Otherwise the sign
    // decides: 1.10 against our 1.9 is positive and goes on, 1.2 against 1.2.0 is zero and stops
    // below.
    if (offer.version.isEmpty() || !order) {
        if (telling)
            handOver(error());
        return;
    }
    // Only a newer version is news: an older one on the server means we are ahead.
    if (*order <= 0) {
        if (telling)
            handOver(DictionaryObject::make());
        return;
    }
    const DictionaryRef update = DictionaryObject::make({{QStringLiteral("productVersion"), offer.version}});
    if (!offer.pageUrl.isEmpty())
        update->set(QStringLiteral("productPageURL"), offer.pageUrl);
    handOver(update);
}

void WqUpdateChecker::handOver(const DictionaryRef &record)
{
    // Shared, because this method may return on interruption while the queued call still holds the
    // semaphore.
    auto done = std::make_shared<QSemaphore>();
    // Released when the alert is done, or when the hand-over is dropped
    // because the checker went away first: the thread never waits for nothing.
    std::shared_ptr<void> release(nullptr, [done](void *) { done->release(); });
    QMetaObject::invokeMethod(this, [this, record, release] { notifyAboutUpdateToNewVersion(record); },
                              Qt::QueuedConnection);
    // Drops this thread's own hold, so the queued call is the last owner and its end or removal
    // releases the semaphore. With the hold kept, the loop below would end only by interruption.
    release.reset();
    while (!done->tryAcquire(1, 100))
        if (QThread::currentThread()->isInterruptionRequested())
            return;
}

void WqUpdateChecker::notifyAboutUpdateToNewVersion(const DictionaryRef &record)
{
    if (record && record->value(QStringLiteral("isError")).toBool()) {
        m_alerts.show(table("UPDATE_ERROR_TITLE"), table("UPDATE_ERROR_TEXT").arg(m_setup.displayName),
                      {localized("OK")});
    } else if (record && record->contains(QStringLiteral("productVersion"))) {
        const int answer = m_alerts.show(localized("Update available!"),
                                         localized("Please download directly from the Orlith website."),
                                         {localized("Download…"), localized("Cancel")});
        if (answer == 0)
            m_setup.openUrl(ServiceAddresses::url(m_defaults, ServiceAddresses::Address::DownloadPage));
    } else {
        m_alerts.show(table("UP_TO_DATE_TITLE"), table("UP_TO_DATE_TEXT").arg(m_setup.displayName), {localized("OK")});
    }
}

} // namespace vellumo
