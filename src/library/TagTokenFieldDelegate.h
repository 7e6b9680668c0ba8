#pragma once

#include <QObject>
#include <QStringList>

namespace vellumo {

class ListController;

// Offers the tags already in use as completions in the tag fields. The source is
// computed afresh at every request: the recent entries, the file shelf and the
// snippets the snippets list shows (so only the selected group counts).
class TagTokenFieldDelegate final : public QObject {
    Q_OBJECT
public:
    TagTokenFieldDelegate(ListController *recentController, ListController *documentsController,
                          ListController *itemsController, QObject *parent = nullptr);

    // Every known tag name once (names are the same when their text is), sorted
    // case-insensitively.
    QStringList allTags() const;

    // The known names that begin with substring (case-sensitively) and are not
    // substring itself, in allTags order. The preselected completion is left as
    // the field sets it; selectedIndex is not touched.
    QStringList completionsForSubstring(QObject *field, const QString &substring, int tokenIndex,
                                        int *selectedIndex = nullptr) const;

    // A tag is edited as its plain name.
    QString editingStringForRepresentedObject(QObject *field, const QString &representedObject) const;

private:
    ListController *m_recents;
    ListController *m_documents;
    ListController *m_items;
};

} // namespace vellumo
