/*
 * Runs file dialogs modally and turns the user's choice into paths. Each call builds its dialog on
 * the stack, sets it up from the request, has ModalPlacement prepare it, and blocks in exec()
 * until it closes. Cancelling gives an empty list or a null string. An accepted choice still
 * passes through allowedPaths() when opening, or withRequiredSuffix() when saving, before the
 * caller gets it.
 */
#include "QtPanelPort.h"

#include "ModalPlacement.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace vellumo {

namespace {

class FileOrFolderDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList selected = selectedFiles();
        // When every selected path is a folder, the dialog closes with that selection; in a file
        // mode, QFileDialog::accept() would go into the folder instead. The empty check is needed
        // because all_of() is true for an empty list.
        if (!selected.isEmpty() && std::all_of(selected.cbegin(), selected.cend(), [](const QString &path) {
                return QFileInfo(path).isDir();
            })) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

QString startFolder(const QString &directory) { return directory.isEmpty() ? QDir::homePath() : directory; }

} // namespace

QStringList QtPanelPort::open(const OpenPanelRequest &request)
{
    const bool both = request.allowFiles && request.allowFolders;
    FileOrFolderDialog dialog(ModalPlacement::owner(request.parent), request.title, startFolder(request.directory));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (both)
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!request.allowFiles && request.allowFolders) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(request.allowMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        const QStringList filters = nameFiltersFor(request);
        if (!filters.isEmpty())
            dialog.setNameFilters(filters);
    }
    if (!request.suggestedName.isEmpty()) {
        // "Vellumo Data" proposes "Vellumo Data.mdb" when that is what is there.
        QString name = request.suggestedName;
        const QDir folder(startFolder(request.directory));
        // A suffix is tried only while the name as it stands does not exist, so an existing
        // "Vellumo Data" is kept, and the first suffix that matches wins.
        for (const QString &suffix : request.allowedSuffixes)
            if (!folder.exists(name) && folder.exists(name + u'.' + suffix))
                name += u'.' + suffix;
        dialog.selectFile(name);
    }
    ModalPlacement::prepare(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return allowedPaths(dialog.selectedFiles(), request);
}

QString QtPanelPort::save(const SavePanelRequest &request)
{
    QFileDialog dialog(ModalPlacement::owner(request.parent), request.title, startFolder(request.directory));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.requiredSuffix.isEmpty()) {
        dialog.setDefaultSuffix(request.requiredSuffix);
        dialog.setNameFilter(QStringLiteral("*.") + request.requiredSuffix);
    }
    if (!request.suggestedName.isEmpty())
        dialog.selectFile(withRequiredSuffix(request.suggestedName, request.requiredSuffix));
    ModalPlacement::prepare(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The default suffix only completes a name typed without one, so the rule is applied once more
    // to the final path.
    return withRequiredSuffix(dialog.selectedFiles().first(), request.requiredSuffix);
}

} // namespace vellumo
