#pragma once

#include "ClipboardPort.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

#include <xcb/xcb.h>

class QClipboard;
class QSocketNotifier;

namespace vellumo {

// The X clipboard read through a connection of our own, never waiting for the
// program that owns it: a question goes out as a selection conversion and its
// answer comes back through the event loop, so an owner that is slow, stalls a
// transfer or never answers costs the window nothing. (QClipboard waits for the
// answer synchronously, seconds at a time.) The XFixes extension reports every
// change of owner, which raises the change count and gives the notice.
//
// Putting text on the clipboard goes through QClipboard, which serves it to
// other programs on Qt's own connection.
class X11ClipboardPort final : public QObject, public ClipboardPort {
    Q_OBJECT
public:
    // How long an owner may stay silent before a question counts as unanswered,
    // and how long a whole transfer may take however steadily it comes.
    static constexpr int silenceLimitMs = 1000;
    static constexpr int transferLimitMs = 10000;
    // Contents beyond this size are not taken.
    static constexpr qint64 sizeLimit = qint64(64) << 20;

    // Connects to the display in DISPLAY; see isConnected().
    explicit X11ClipboardPort(QClipboard *clipboard = nullptr);
    ~X11ClipboardPort() override;

    // False when there is no X server to talk to or it lacks XFixes; the port
    // then knows of no change and answers every question with nothing known.
    bool isConnected() const { return m_connection != nullptr; }

    qint64 changeCount() const override { return m_changeCount; }
    qint64 owner() const override { return m_ownerClient; }
    bool ownerWentAway() const override { return m_ownerWentAway; }
    void requestTypes(const QStringList &types, TypesReply reply) override;
    void requestData(const QString &type, DataReply reply) override;
    void requestText(TextReply reply) override;

    void connectAndClear() override;
    void setText(const QString &text) override;

private:
    using Done = std::function<void(std::optional<QByteArray> bytes, uint32_t type)>;
    struct Conversion {
        uint32_t window = 0;
        uint32_t target = 0;
        bool incremental = false;
        QByteArray received;
        uint32_t type = 0;
        QDeadlineTimer limit;
        Done done;
    };

    bool connectToServer();
    void disconnect();
    uint32_t atom(const QString &name);
    void readEvents();
    void handle(xcb_generic_event_t *event);
    void ownerChanged(uint32_t owner);
    // The targets of the current contents, asked for once per change.
    void withTargets(std::function<void(std::optional<QList<uint32_t>>)> then);
    uint32_t textTarget(const QList<uint32_t> &targets) const;

    void convert(uint32_t target, Done done);
    void selectionNotified(uint32_t requestor, uint32_t property);
    void propertyChanged(uint32_t window, uint32_t property, bool newValue);
    // Takes the property's value; false when it is too large to take.
    bool takeProperty(QByteArray &into, uint32_t &type);
    void finish(std::optional<QByteArray> bytes);
    void cancelConversion();

    QPointer<QClipboard> m_clipboard;
    xcb_connection_t *m_connection = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    uint32_t m_root = 0;
    uint32_t m_resourceMask = 0;
    uint8_t m_xfixesEvent = 0;
    QHash<QString, uint32_t> m_atoms;

    qint64 m_changeCount = 0;
    uint32_t m_owner = 0;
    qint64 m_ownerClient = 0;
    bool m_ownerWentAway = false;
    // How often each client's identifiers were handed on.
    QHash<uint32_t, quint32> m_clientGenerations;
    // The targets asked for at this change count, when they were.
    qint64 m_targetsCount = -1;
    QList<uint32_t> m_targets;

    std::optional<Conversion> m_conversion;
    QTimer m_silence;
};

} // namespace vellumo
