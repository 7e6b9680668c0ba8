#pragma once

#include "AlertPort.h"
#include "DNDArrayControllerRecent.h"
#include "Defaults.h"
#include "ListController.h"
#include "ListTableModel.h"
#include "LocalRecentDocumentFiles.h"
#include "Recent.h"
#include "RecordClasses.h"
#include "ScriptedAlertPort.h"
#include "ScriptedPanelPort.h"
#include "ScriptedRecentListPort.h"
#include "UsedDocuments.h"

#include <QFile>
#include <QHash>
#include <QTableView>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>

namespace vellumo {

// The documents on disk, with the tags a test gives them (a temporary folder
// may not take extended attributes).
class TestDocuments final : public RecentDocumentFiles {
public:
    QHash<QString, QStringList> tagsByPath;

    DocumentDescription describe(const QString &path) const override { return m_local.describe(path); }
    QStringList tags(const QString &path) const override { return tagsByPath.value(path); }
    bool exists(const QString &path) const override { return m_local.exists(path); }
    bool removeFromDisk(const QString &path) override { return m_local.removeFromDisk(path); }

private:
    LocalRecentDocumentFiles m_local;
};

// Alerts answered by the scripted port, with something that happens while
// one is up (the desktop opening a document under the sheet).
class AlertsWithInterlude final : public AlertPort {
public:
    ScriptedAlertPort script;
    std::function<void()> whileShown;

    void beep() override { script.beep(); }

protected:
    int present(const Alert &alert) override
    {
        if (whileShown)
            std::exchange(whileShown, {})();
        return script.show(alert);
    }
};

// The recent list over its own collection and table, following a scripted
// desktop list, with its files in a temporary home.
struct RecentFixture {
    QTemporaryDir home;
    Defaults defaults{home.filePath(QStringLiteral("config/Vellumo.plist"))};
    ArrayRef recents = ArrayObject::make();
    ListController list;
    QWidget window;
    QTableView table{&window};
    ScriptedRecentListPort desktop;
    AlertsWithInterlude alerts;
    ScriptedPanelPort panels;
    TestDocuments documents;
    std::unique_ptr<DNDArrayControllerRecent> tracker;

    RecentFixture()
    {
        registerRecordClasses();
        defaults.setWriteDelay(0);
        list.setObjectFactory([] { return Value(Recent::make()); });
        list.setContent(recents);
        table.setModel(new ListTableModel(&list, {{QStringLiteral("Name"), QStringLiteral("properties.title")}}, &table));
        tracker = std::make_unique<DNDArrayControllerRecent>(&list, &table, &window, defaults,
                                                             RecentTrackerPorts{desktop, alerts, panels, documents},
                                                             usedPath());
        tracker->awakeFromNib();
    }

    QString usedPath() const { return home.filePath(QStringLiteral("data/Vellumo/usedDocs.plist")); }
    QString path(const QString &name) const { return home.filePath(name); }

    QString file(const QString &name, const QByteArray &bytes = "text")
    {
        const QString p = path(name);
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(p));
        f.write(bytes);
        return p;
    }

    // An entry already in the list, as a previous run left it.
    Value entry(const QString &path, const QDateTime &date)
    {
        auto recent = Recent::make();
        recent->properties()->set(QStringLiteral("path"), path);
        recent->properties()->set(QStringLiteral("title"), path.section(QLatin1Char('/'), -1));
        recent->properties()->set(QStringLiteral("date"), date);
        list.addObject(Value(recent));
        list.rearrangeObjects();
        return Value(recent);
    }

    static QString pathOf(const Value &entry) { return entry.valueForKeyPath(QStringLiteral("properties.path")).toText(); }

    // Top to bottom, as the table shows them.
    QStringList shownPaths() const
    {
        QStringList paths;
        for (const Value &entry : list.arrangedObjects())
            paths << pathOf(entry);
        return paths;
    }

    QString pending() const { return defaults.object(DNDArrayControllerRecent::PendingPathKey).toText(); }
};

} // namespace vellumo
