// A window with one text field that takes the keyboard focus when it opens and
// writes what the field holds to OUTFILE after every change, so a test can see
// what was pasted into it. Placed with --place X,Y,W,H (default 40,40,320,80;
// not -geometry, which Qt takes for itself).
#include <QApplication>
#include <QLineEdit>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QRect geometry(40, 40, 320, 80);
    if (const qsizetype at = args.indexOf(QStringLiteral("--place")); at >= 0 && at + 1 < args.size()) {
        const QStringList n = args.at(at + 1).split(u',');
        if (n.size() == 4)
            geometry = QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
        args.remove(at, 2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: vellumo-paste-receiver [--place X,Y,W,H] OUTFILE\n");
        return 2;
    }
    const QString outPath = args.first();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Paste receiver"));
    auto *field = new QLineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(field);
    window.setGeometry(geometry);
    QObject::connect(field, &QLineEdit::textChanged, [&outPath](const QString &text) {
        QSaveFile out(outPath);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(text.toUtf8());
            out.commit();
        }
    });
    window.show();
    field->setFocus();
    window.activateWindow();
    QTimer::singleShot(0, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return QApplication::exec();
}
