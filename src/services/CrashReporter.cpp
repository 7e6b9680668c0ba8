/*
 * Finds the newest crash report on disk, shows it in a window and posts it as a form. check()
 * drives the first half: it compares the report's date with the one kept in the preferences,
 * stores the new date and calls offer(), which fills the window and the "log" and "email" fields
 * of m_crashReport. sendReport() adds "description" from the comments and relies on offer() having
 * set the others. Exceptions thrown on the way to the window end in check() as a warning.
 */
#include "CrashReporter.h"

#include "AlertPort.h"
#include "Defaults.h"
#include "FormEncoding.h"
#include "HttpExchange.h"
#include "Localized.h"
#include "ServiceAddresses.h"
#include "ui_CrashReporterWindow.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QTextCursor>

#include <exception>

namespace vellumo {

namespace {

// Holds the modification date of the last offered report, not the time of the last check.
const QString lastCheckKey = QStringLiteral("CrashReporterLastCheckDateDefaultsKey");

// The preferences store keeps dates to the second; a report's date is compared
// and kept at that precision, so that an offered report stays offered.
QDateTime toSeconds(const QDateTime &date)
{
    // A report modified at 10:00:05.700 becomes 10:00:05. Left whole, it would compare as later
    // than its own stored date and be offered again.
    return QDateTime::fromSecsSinceEpoch(date.toSecsSinceEpoch(), Qt::UTC);
}

QString readReport(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + QFile::encodeName(path) + ": " + file.errorString().toUtf8()).toStdString());
    // Reading stops at the limit, and atEnd() then tells whether bytes remain: a file of exactly
    // 1,048,576 bytes gets no note, one byte more adds it.
    const QByteArray bytes = file.read(CrashReporter::maxReportBytes);
    QString text = QString::fromUtf8(bytes);
    if (!file.atEnd())
        text += u'\n' + localized("(The report is longer; only its first megabyte is shown and sent.)") + u'\n';
    return text;
}

} // namespace

CrashReporter::CrashReporter(Defaults &defaults, AlertPort &alerts, Setup setup, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_alerts(alerts)
    , m_setup(std::move(setup))
    , m_window(std::make_unique<QWidget>())
    , m_ui(std::make_unique<Ui::CrashReporterWindow>())
    , m_crashReport(DictionaryObject::make())
{
    m_ui->setupUi(m_window.get());
    titleTextField = m_ui->titleTextField;
    statusMessageTextField = m_ui->statusMessageTextField;
    problemCommentsTextView = m_ui->problemCommentsTextView;
    problemDetailsTextView = m_ui->problemDetailsTextView;
    sendReportButton = m_ui->sendReportButton;
    statusProgressIndicator = m_ui->statusProgressIndicator;
    // Kept with their %1 still in place, so that offer() can fill in the process name on a copy.
    m_windowTitleFormat = m_window->windowTitle();
    m_headingFormat = titleTextField->text();
    connect(sendReportButton, &QPushButton::clicked, this, [this] { sendReport(sendReportButton); });
    connect(m_ui->ignoreButton, &QPushButton::clicked, this, [this] { ignore(m_ui->ignoreButton); });
    connect(new QShortcut(QKeySequence::Cancel, m_window.get()), &QShortcut::activated, this, [this] { ignore(); });
    awakeFromNib();
}

// Defined here, where Ui::CrashReporterWindow is complete, as its unique_ptr needs.
CrashReporter::~CrashReporter() = default;

// Runs from the constructor while the window is still hidden: Qt hides a visible widget when its
// flags change.
void CrashReporter::awakeFromNib()
{
    setStatusMessage(QString());
    // It floats above the other windows: the report is the first thing to see.
    m_window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

QString CrashReporter::latestCrashPath() const
{
    const QString folder = QDir(m_setup.folder).absolutePath();
    const QString prefix = m_setup.processName + u'_';
    QString latest;
    QDateTime latestDate;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Cuts off the folder and its slash: with a folder of 16 characters, mid(17) turns
        // "/s/CrashReporter/app_1.crash" into "app_1.crash".
        const QString relative = path.mid(folder.size() + 1);
        if (!relative.startsWith(prefix) || !relative.endsWith(QLatin1String(".crash")))
            continue;
        const QDateTime date = it.fileInfo().lastModified();
        if (latest.isEmpty() || date > latestDate) {
            latest = path;
            latestDate = date;
        }
    }
    return latest;
}

void CrashReporter::check(QObject *)
{
    try {
        const QString path = latestCrashPath();
        if (path.isEmpty())
            return;
        const QDateTime date = toSeconds(QFileInfo(path).lastModified());
        const QDateTime lastSeen = m_defaults.object(lastCheckKey).date();
        // An invalid lastSeen means that no date is stored yet, so the report found goes on to be
        // offered.
        if (lastSeen.isValid() && lastSeen >= date)
            return;
        // Offered once, sent or not.
        m_defaults.set(lastCheckKey, date);
        // The date is stored before offer() runs, so a report that cannot be read is not tried
        // again at the next check.
        m_defaults.synchronize();
        offer(path);
    } catch (const std::exception &error) {
        qWarning("Exception while checking for crash reports %s", error.what());
    } catch (...) {
        qWarning("Exception while checking for crash reports (unknown)");
    }
}

void CrashReporter::offer(const QString &path)
{
    const QString log = readReport(path);
    setStatusMessage(QString());
    m_window->setWindowTitle(QString(m_windowTitleFormat).replace(QLatin1String("%1"), m_setup.processName));
    titleTextField->setText(QString(m_headingFormat).replace(QLatin1String("%1"), m_setup.processName));

    QTextCursor start(problemDetailsTextView->document());
    start.movePosition(QTextCursor::Start);
    start.insertText(log);
    problemDetailsTextView->moveCursor(QTextCursor::Start);
    m_crashReport->set(QStringLiteral("log"), log);
    m_crashReport->set(QStringLiteral("email"), ServiceAddresses::crashReportEmail(m_defaults));

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    problemCommentsTextView->setFocus();
}

// An empty message also hides the progress bar. repaint() draws the text at once, before
// sendReport() goes on to the exchange.
void CrashReporter::setStatusMessage(const QString &message)
{
    statusMessageTextField->setText(message);
    statusProgressIndicator->setVisible(!message.isEmpty());
    statusMessageTextField->repaint();
}

void CrashReporter::sendReport(QObject *)
{
    const QUrl url = ServiceAddresses::url(m_defaults, ServiceAddresses::Address::CrashReports);
    if (url.isEmpty()) {
        m_alerts.show(localized("Unable to send crash report"),
                      localized("No value has been set for the CrashReporterPostToURL key in the applications "
                                "Info.plist. Please contact the applictions developer."),
                      {localized("OK")}, m_window.get());
        return;
    }
    // Read at the moment of sending, so it has the user's latest edits. The body is built once,
    // outside the loop, and a retry posts the same bytes.
    m_crashReport->set(QStringLiteral("description"), problemCommentsTextView->toPlainText());
    const QByteArray body = FormEncoding::formBody(*m_crashReport);
    const QByteArray process = m_setup.processName.toUtf8();
    // For a process named "app" the header is "app-Bug-Report: app".
    const HttpHeaders headers{{process + "-Bug-Report", process}};

    for (;;) {
        setStatusMessage(localized("Sending Report..."));
        const HttpAnswer answer = HttpExchange::post(url, headers, body, sendTimeoutMs, m_window.get());
        setStatusMessage(QString());
        // An abandoned exchange ends here with no alert and without closing the window.
        if (answer.abandoned)
            return;
        if (answer.succeeded()) {
            m_alerts.show(localized("Thank You"), localized("The crash report has been sent."), {localized("OK")},
                          m_window.get());
            closeWindow();
            return;
        }
        // Only a 2xx answer counts as sent: an error page means the report is
        // not there, and the user may try again.
        const int choice = m_alerts.show(localized("Unable to send crash report"), answer.failureDescription(),
                                         {localized("Try Again"), localized("Cancel")}, m_window.get());
        // 0 stands for Try Again, the first label, and goes round the loop; other results close
        // the window.
        if (choice != 0) {
            closeWindow();
            return;
        }
    }
}

void CrashReporter::ignore(QObject *) { closeWindow(); }

// Closing hides the window but m_window still owns it, so a later offer() can show it again.
void CrashReporter::closeWindow() { m_window->close(); }

} // namespace vellumo
