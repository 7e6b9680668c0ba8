#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace vellumo {

struct OpenPanelRequest {
    QString title;
    // File name suffixes without the dot ("mdb"); empty allows every file.
    QStringList allowedSuffixes;
    // Filters as the dialog shows them ("Vellumo Data (*.mdb)"); made from the
    // suffixes when empty.
    QStringList nameFilters;
    bool allowMultiple = false;
    bool allowFiles = true;
    bool allowFolders = false;
    QString directory;     // where the panel opens; empty: the user's home
    QString suggestedName; // preselected when it is there
    QWidget *parent = nullptr;
};

struct SavePanelRequest {
    QString title;
    QString suggestedName;  // without the suffix
    QString requiredSuffix; // "txt": the chosen path always ends in ".txt"
    QString directory;      // empty: the user's home
    QWidget *parent = nullptr;
};

// Open and save panels, so that commands that ask for a file can be driven by a
// test that answers for the user.
class PanelPort {
public:
    virtual ~PanelPort() = default;
    // The chosen paths; empty when the user cancelled.
    virtual QStringList open(const OpenPanelRequest &request) = 0;
    // The chosen path; empty when the user cancelled.
    virtual QString save(const SavePanelRequest &request) = 0;

    // What the panels make of the user's answer: a save path gets the required
    // suffix when it lacks it; an open answer keeps only what the request allows.
    static QString withRequiredSuffix(const QString &path, const QString &suffix);
    static QStringList allowedPaths(const QStringList &paths, const OpenPanelRequest &request);
    static QStringList nameFiltersFor(const OpenPanelRequest &request);
};

} // namespace vellumo
