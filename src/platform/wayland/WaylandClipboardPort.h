#pragma once

#include "ClipboardPort.h"

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

class QSocketNotifier;

namespace vellumo {

class DataControlDevice;
class WaylandConnection;

// The Wayland clipboard through the compositor's data-control protocol, which
// tells of every change while another program has the focus (a window's own
// clipboard on Wayland hears of changes only while it has the focus). Every
// change of the contents is a new offer and raises the change count; the bytes
// come through a pipe that the owner writes, read from the event loop and never
// waited for, under the same limits as on X11.
//
// Text put on the clipboard is served from here too, without a window.
class WaylandClipboardPort final : public QObject, public ClipboardPort {
    Q_OBJECT
public:
    static constexpr int silenceLimitMs = 1000;
    static constexpr int transferLimitMs = 10000;
    static constexpr qint64 sizeLimit = qint64(64) << 20;

    explicit WaylandClipboardPort(std::shared_ptr<WaylandConnection> connection);
    ~WaylandClipboardPort() override;

    // False where the compositor offers no data-control protocol.
    bool isConnected() const { return m_device != nullptr; }

    qint64 changeCount() const override { return m_changeCount; }
    bool ownerWentAway() const override { return m_ownerWentAway; }
    void requestTypes(const QStringList &types, TypesReply reply) override;
    void requestData(const QString &type, DataReply reply) override;
    void requestText(TextReply reply) override;

    void connectAndClear() override;
    void setText(const QString &text) override;

private:
    struct Transfer {
        int fd = -1;
        QSocketNotifier *notifier = nullptr;
        QByteArray received;
        QDeadlineTimer limit;
        DataReply done;
    };
    struct Delivery {
        int fd = -1;
        QSocketNotifier *notifier = nullptr;
        QByteArray bytes;
        qsizetype written = 0;
    };

    void selectionChanged(bool offered, const QStringList &types);
    void lostDevice();
    QString textType() const;

    void transfer(const QString &type, DataReply done);
    void readTransfer();
    void finish(std::optional<QByteArray> bytes);
    void cancelTransfer();

    void deliver(const QString &type, int fd);
    void writeDelivery(Delivery *delivery);
    void endDelivery(Delivery *delivery);

    std::shared_ptr<WaylandConnection> m_connection;
    std::unique_ptr<DataControlDevice> m_device;

    qint64 m_changeCount = 0;
    bool m_offered = false;
    bool m_ownerWentAway = false;
    // Set while the empty clipboard we asked for has yet to be announced.
    bool m_clearing = false;
    QStringList m_types;

    std::optional<Transfer> m_transfer;
    QTimer m_silence;

    // What we put on the clipboard, and its copies on their way to other programs.
    QByteArray m_ownText;
    QList<Delivery *> m_deliveries;
};

} // namespace vellumo
