#include "Defaults.h"

#include "AtomicFile.h"
#include "PropertyList.h"
#include "XdgPaths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <optional>

namespace vellumo {

namespace {

// Soon enough that a crash loses little, late enough that a burst of changes
// (a slider, the start-up settings) becomes one write.
constexpr int defaultWriteDelayMs = 300;

// Only plain values travel in the preferences file; a picture or a record would
// make every later write fail, so such a value is refused when it is set.
bool isStorable(const Value &value)
{
    switch (value.type()) {
    case Value::Type::Picture:
    case Value::Type::Object:
        return false;
    case Value::Type::Array:
        for (const Value &item : *value.array())
            if (!isStorable(item))
                return false;
        return true;
    case Value::Type::Dictionary: {
        const auto dict = value.dictionary();
        for (const QString &key : dict->keys())
            if (!isStorable(dict->value(key)))
                return false;
        return true;
    }
    default:
        return true;
    }
}

// Readings of a value as a kind it may not be; none where it gives no reading.
std::optional<double> numberOfText(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    if (const qint64 n = t.toLongLong(&ok); ok)
        return double(n);
    if (const double d = t.toDouble(&ok); ok && std::isfinite(d))
        return d;
    // A word that is plainly a yes or a no ("YES", "true", "no") counts as 1 or 0.
    if (!t.isEmpty()) {
        const char16_t c = t.at(0).toLower().unicode();
        if (c == u'y' || c == u't')
            return 1.0;
        if (c == u'n' || c == u'f')
            return 0.0;
    }
    return std::nullopt;
}

std::optional<qint64> integerOf(const Value &value)
{
    switch (value.type()) {
    case Value::Type::Integer:
    case Value::Type::Boolean:
    case Value::Type::Real:
        return value.toInteger();
    case Value::Type::Text: {
        const QString t = value.text().trimmed();
        bool ok = false;
        if (const qint64 n = t.toLongLong(&ok); ok)
            return n;
        if (const auto d = numberOfText(t))
            return Value(*d).toInteger();
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> realOf(const Value &value)
{
    if (value.isNumber())
        return value.toReal();
    if (value.isText())
        return numberOfText(value.text());
    return std::nullopt;
}

std::optional<bool> booleanOf(const Value &value)
{
    if (value.isText() || value.isNumber())
        return value.toBool();
    return std::nullopt;
}

std::optional<QString> stringOf(const Value &value)
{
    if (value.isText() || value.isNumber())
        return value.toText();
    return std::nullopt;
}

} // namespace

QString Defaults::defaultPath() { return XdgPaths::configHome() + QStringLiteral("/Vellumo/Vellumo.plist"); }

Defaults &Defaults::standard()
{
    // Destroyed after main() returns, which writes what is still pending.
    static Defaults instance(defaultPath());
    return instance;
}

Defaults::Defaults(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_values(DictionaryObject::make())
    , m_registered(DictionaryObject::make())
{
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(defaultWriteDelayMs);
    connect(&m_writeTimer, &QTimer::timeout, this, [this] { synchronize(); });
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (m_dirty)
                synchronize();
        });
    load();
}

Defaults::~Defaults()
{
    m_writeTimer.stop();
    if (m_dirty)
        synchronize();
}

void Defaults::load()
{
    m_values = DictionaryObject::make();
    m_unreadable = false;
    m_unreadableReason.clear();
    m_toldOfMoveFailure = false;
    if (!QFileInfo::exists(m_path))
        return;
    const ReadResult result = PropertyList::readFile(m_path);
    if (result.ok() && result.value.isDictionary()) {
        m_values = result.value.dictionary();
        return;
    }
    // Keep the file as it is: the first write moves it aside instead of replacing it.
    m_unreadable = true;
    m_unreadableReason = result.ok() ? tr("its root is not a dictionary") : result.error;
    if (m_unreadableReason.isEmpty())
        m_unreadableReason = tr("it is not a settings file");
    qWarning("Vellumo: the preferences file %s could not be read (%s); starting with empty preferences",
             qPrintable(m_path), qPrintable(m_unreadableReason));
}

Value Defaults::object(const QString &key) const
{
    // Copies, so a caller that edits a list it read does not change the store
    // behind its back (and without a change being announced).
    const Value stored = m_values->value(key);
    if (!stored.isNone())
        return stored.deepCopy();
    return m_registered->value(key).deepCopy();
}

namespace {

// The stored value's reading, else the registered value's, else the kind's zero.
template <class T, class Read>
T reading(const DictionaryRef &stored, const DictionaryRef &registered, const QString &key, Read read)
{
    if (const auto v = read(stored->value(key)))
        return *v;
    if (const auto v = read(registered->value(key)))
        return *v;
    return T();
}

} // namespace

QString Defaults::string(const QString &key) const { return reading<QString>(m_values, m_registered, key, stringOf); }
qint64 Defaults::integer(const QString &key) const { return reading<qint64>(m_values, m_registered, key, integerOf); }
double Defaults::real(const QString &key) const { return reading<double>(m_values, m_registered, key, realOf); }
bool Defaults::boolean(const QString &key) const { return reading<bool>(m_values, m_registered, key, booleanOf); }

bool Defaults::contains(const QString &key) const { return m_values->contains(key) || m_registered->contains(key); }

bool Defaults::isStored(const QString &key) const { return m_values->contains(key); }

void Defaults::set(const QString &key, const Value &value)
{
    if (value.isNone()) {
        remove(key);
        return;
    }
    if (!isStorable(value)) {
        qWarning("Vellumo: the setting %s cannot hold %s", qPrintable(key), qPrintable(value.debugDescription()));
        return;
    }
    if (m_values->contains(key) && m_values->value(key) == value)
        return;
    m_values->set(key, value.deepCopy());
    scheduleWrite();
    emit changed(key);
}

void Defaults::remove(const QString &key)
{
    if (!m_values->contains(key))
        return;
    const Value before = object(key);
    m_values->remove(key);
    scheduleWrite();
    if (object(key) != before)
        emit changed(key);
}

void Defaults::registerDefaults(const DictionaryRef &defaults)
{
    if (!defaults)
        return;
    QStringList changedKeys;
    for (const QString &key : defaults->keys()) {
        const Value value = defaults->value(key);
        if (!isStorable(value))
            continue;
        const Value before = object(key);
        m_registered->set(key, value.deepCopy());
        if (object(key) != before)
            changedKeys << key;
    }
    for (const QString &key : std::as_const(changedKeys))
        emit changed(key);
}

void Defaults::setWriteDelay(int msec) { m_writeTimer.setInterval(qMax(0, msec)); }

void Defaults::scheduleWrite()
{
    m_dirty = true;
    // Not restarted by later changes: a steady stream of them is still written
    // within one delay of the first.
    if (!m_writeTimer.isActive())
        m_writeTimer.start();
}

bool Defaults::moveUnreadableAside()
{
    // Gone since it was read (removed by hand): nothing left to keep.
    if (!QFileInfo::exists(m_path)) {
        m_unreadable = false;
        return true;
    }
    const QString aside = AtomicFile::moveAside(m_path);
    if (aside.isEmpty()) {
        qWarning("Vellumo: the unreadable preferences file %s could not be moved aside; not replacing it",
                 qPrintable(m_path));
        // Every later write tries again; the user hears of it once.
        if (!m_toldOfMoveFailure) {
            m_toldOfMoveFailure = true;
            emit setAside(QString(), m_unreadableReason);
        }
        return false;
    }
    m_unreadable = false;
    emit setAside(aside, m_unreadableReason);
    return true;
}

bool Defaults::synchronize()
{
    m_writeTimer.stop();
    if (m_unreadable && !moveUnreadableAside())
        return false;
    QString error;
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!AtomicFile::ensurePrivateFolder(folder, &error)
        || !PropertyList::writeFile(m_path, Value(m_values), PropertyList::Format::Xml, &error)) {
        qWarning("Vellumo: the preferences could not be written to %s: %s", qPrintable(m_path), qPrintable(error));
        return false;
    }
    m_dirty = false;
    return true;
}

void Defaults::reload()
{
    m_writeTimer.stop();
    m_dirty = false;
    const DictionaryRef before = m_values;
    load();
    QStringList keys = before->keys();
    for (const QString &key : m_values->keys())
        if (!before->contains(key))
            keys << key;
    for (const QString &key : std::as_const(keys)) {
        const Value old = before->contains(key) ? before->value(key) : m_registered->value(key);
        if (object(key) != old)
            emit changed(key);
    }
}

QMetaObject::Connection Defaults::observe(const QString &key, QObject *context, std::function<void()> f)
{
    return connect(this, &Defaults::changed, context, [key, f = std::move(f)](const QString &changedKey) {
        if (changedKey == key)
            f();
    });
}

} // namespace vellumo
