#pragma once

#include <QObject>

class QSocketNotifier;

namespace vellumo {

// Turns SIGTERM, SIGINT and SIGHUP into an orderly quit on the main thread, so
// that ending the session or pressing Ctrl+C in a terminal still saves the data.
class QuitOnSignals final : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignals(QObject *parent = nullptr);
    ~QuitOnSignals() override;

private:
    static void handle(int signal);
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace vellumo
