/*
 * Checks the two ports that reach the desktop's own storage: tags kept in extended attributes and
 * thumbnails kept in the shared cache. The tests work on real files in a temporary folder, and
 * init points the cache variable into that folder before each of them. Thumbnails for the cache
 * are built by hand, with a time chunk spliced into an ordinary PNG, so that a test can make one
 * current or outdated at will.
 */
#include "FreedesktopThumbnailPort.h"
#include "NNFile.h"
#include "XattrTagPort.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace vellumo;

namespace {

// The checksum that closes a PNG chunk, worked out bit by bit without a table. Empty input gives
// 0, since the starting value is inverted on return.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // The subtraction gives all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG with the "Thumb::MTime" text chunk as desktop thumbnailers write it,
// right after the header chunk.
QByteArray thumbnailPng(const QImage &image, qint64 mtime)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    const QByteArray body = QByteArray("tEXt") + "Thumb::MTime" + '\0' + QByteArray::number(mtime);
    QByteArray chunk;
    QDataStream out(&chunk, QIODevice::WriteOnly);
    // A chunk's length counts its data without the four type bytes, while the checksum covers
    // both. With a ten-digit time the body is 4 + 12 + 1 + 10 = 27 bytes and the length is 23.
    // QDataStream writes big-endian by default, as PNG requires.
    out << quint32(body.size() - 4);
    // Raw writing is needed here, because streaming a QByteArray would put a length of its own in
    // front.
    out.writeRawData(body.constData(), int(body.size()));
    out << crc32(body);
    // Signature, then length, type, data and checksum of the header chunk: 33 bytes in all.
    const qsizetype afterHeader = 8 + 4 + 4 + 13 + 4;
    return png.left(afterHeader) + chunk + png.mid(afterHeader);
}

} // namespace

class FilesPortsTest final : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function. Without it the thumbnail tests would look into
    // the user's real cache.
    void init()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("cache"))));
    }

    void tagsAreAddedInOrderAndNeverTwice();
    void tagsOfAMissingFileAreRefusedWithAReason();
    void attributeText_data();
    void attributeText();
    void thumbnailFromTheCacheOnlyWhileCurrent();
    void thumbnailMadeFromAnImageFile();

private:
    QString makeFile(const QString &name, const QByteArray &bytes = "x")
    {
        const QString path = m_home.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    QTemporaryDir m_home;
};

void FilesPortsTest::tagsAreAddedInOrderAndNeverTwice()
{
    XattrTagPort port;
    const QString path = makeFile(QStringLiteral("tagged.txt"));
    NNFile file(port, path);
    QVERIFY(file.tags().isEmpty());
    // The second "zeta" and the name with a comma are left out and " alpha " is trimmed, yet the
    // call still succeeds.
    QVERIFY(file.addTags({QStringLiteral("zeta"), QStringLiteral(" alpha "), QStringLiteral("zeta"), QStringLiteral("a,b")}));
    QCOMPARE(file.tags(), (QStringList{QStringLiteral("zeta"), QStringLiteral("alpha")}));
    // Adding a name that is already there counts as success and leaves the order alone.
    QVERIFY(file.addTag(QStringLiteral("alpha")));
    QVERIFY(file.addTag(QStringLiteral("beta")));
    QCOMPARE(file.tags(), (QStringList{QStringLiteral("zeta"), QStringLiteral("alpha"), QStringLiteral("beta")}));
}

void FilesPortsTest::tagsOfAMissingFileAreRefusedWithAReason()
{
    XattrTagPort port;
    QString error;
    QVERIFY(!port.addTags(m_home.filePath(QStringLiteral("gone.txt")), {QStringLiteral("x")}, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(port.tags(m_home.filePath(QStringLiteral("gone.txt"))).isEmpty());
}

void FilesPortsTest::attributeText_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("blanks around") << QByteArray(" red , green ") << QStringList{"red", "green"};
    QTest::newRow("empty pieces") << QByteArray(",red,,") << QStringList{"red"};
    QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9") << QStringList{QStringLiteral("café")};
}

void FilesPortsTest::attributeText()
{
    QFETCH(QByteArray, value);
    QFETCH(QStringList, names);
    QCOMPARE(XattrTagPort::namesFromAttribute(value), names);
}

void FilesPortsTest::thumbnailFromTheCacheOnlyWhileCurrent()
{
    const QString path = makeFile(QStringLiteral("report.pdf"), "%PDF-1.4");
    const QString cached = FreedesktopThumbnailPort::cachePath(path, QStringLiteral("large"));
    // The temporary cache starts out empty, so the folder has to be made before a thumbnail can be
    // written there.
    QVERIFY(QDir().mkpath(QFileInfo(cached).path()));
    QImage thumb(256, 128, QImage::Format_ARGB32);
    thumb.fill(Qt::blue);
    const auto writeThumb = [&](qint64 mtime) {
        QFile file(cached);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(thumbnailPng(thumb, mtime));
    };
    const qint64 mtime = QFileInfo(path).lastModified().toSecsSinceEpoch();
    FreedesktopThumbnailPort port;
    writeThumb(mtime);
    // 256 x 128 is halved to fit 128. The file is no image, so this picture can only come from the
    // cache.
    QCOMPARE(port.thumbnail(path, 128).size(), QSize(128, 64));
    // Made before the file last changed, it shows old contents.
    writeThumb(mtime - 10);
    QVERIFY(port.thumbnail(path, 128).isNull());
}

void FilesPortsTest::thumbnailMadeFromAnImageFile()
{
    const QString path = m_home.filePath(QStringLiteral("photo.png"));
    QImage photo(400, 100, QImage::Format_RGB32);
    photo.fill(Qt::green);
    QVERIFY(photo.save(path));
    FreedesktopThumbnailPort port;
    // 400 x 100 is scaled by 128 / 400 = 0.32, which gives 128 x 32.
    QCOMPARE(port.thumbnail(path, 128).size(), QSize(128, 32));
    QVERIFY(port.thumbnail(makeFile(QStringLiteral("fake.png"), "not a picture"), 128).isNull());
    QVERIFY(port.thumbnail(m_home.filePath(QStringLiteral("nothing.png")), 128).isNull());
}

QTEST_MAIN(FilesPortsTest)
#include "tst_files_ports.moc"
