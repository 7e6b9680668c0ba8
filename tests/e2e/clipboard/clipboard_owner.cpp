// Owns the X clipboard with a text, and with --secret also with the type a
// password manager adds ("x-kde-passwordManagerHint" = "secret"), until another
// program takes the clipboard or it is killed. Prints "owned" once it holds it.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool secret = args.removeAll(QStringLiteral("--secret")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: vellumo-clipboard-owner [--secret] TEXT\n");
        return 2;
    }
    auto *mime = new QMimeData;
    mime->setText(args.first());
    if (secret)
        mime->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(mime, QClipboard::Clipboard);
    if (!clipboard->ownsClipboard()) {
        std::fprintf(stderr, "vellumo-clipboard-owner: could not take the clipboard\n");
        return 1;
    }
    QObject::connect(clipboard, &QClipboard::changed, &app, [clipboard](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
    std::printf("owned\n");
    std::fflush(stdout);
    return QGuiApplication::exec();
}
